#include "data/ClipBase.h"

#include "data/ClipDatabaseSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TClipBase::TClipBase(QSqlDatabase db, QObject *parent) : QObject(parent), db_(std::move(db)) {}

bool TClipBase::open()
{
    open_ = true;
    return select();
}

void TClipBase::close()
{
    model_.clear();
    open_ = false;
    currentRow_ = -1;
}

bool TClipBase::setTypeFilter(const QString &type)
{
    filtered_ = !type.isEmpty();
    type_ = type;
    return select();
}

bool TClipBase::refresh()
{
    return select();
}

bool TClipBase::select()
{
    if (!open_)
        return false;
    const int keep = currentClipId();
    QSqlQuery query(db_);
    query.setForwardOnly(false);
    query.prepare(QStringLiteral("SELECT %1 FROM ClipLib%2 ORDER BY ClipID")
                      .arg(ClipLibColumns(), filtered_ ? QStringLiteral(" WHERE ClipType = ?") : QString()));
    if (filtered_)
        query.addBindValue(type_);
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        model_.clear();
        currentRow_ = -1;
        emit currentChanged(-1);
        return false;
    }
    model_.setQuery(std::move(query));
    const int row = keep >= 0 ? rowOfClip(keep) : -1;
    currentRow_ = -1;
    setCurrentRow(row >= 0 ? row : 0);
    if (currentRow_ < 0)
        emit currentChanged(-1);
    return true;
}

// Row of the clip among the filtered rows, found by counting the lower
// identifiers, so that finding it does not read every row before it.
int TClipBase::rowOfClip(int clipId)
{
    const QString ofType = filtered_ ? QStringLiteral(" AND ClipType = ?") : QString();
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT (SELECT count(*) FROM ClipLib WHERE ClipID < ?%1) FROM ClipLib WHERE ClipID = ?%1")
                      .arg(ofType));
    for (int i = 0; i < 2; ++i) {
        query.addBindValue(clipId);
        if (filtered_)
            query.addBindValue(type_);
    }
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TClipBase::setCurrentRow(int row)
{
    while (row >= model_.rowCount() && model_.canFetchMore())
        model_.fetchMore();
    if (row < 0 || row >= model_.rowCount())
        row = -1;
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit currentChanged(row);
}

bool TClipBase::locate(int clipId)
{
    const int row = rowOfClip(clipId);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return currentRow_ == row;
}

int TClipBase::currentClipId() const
{
    return currentRow_ < 0 ? -1 : model_.record(currentRow_).value(0).toInt();
}

int TClipBase::rowCount()
{
    while (model_.canFetchMore())
        model_.fetchMore();
    return model_.rowCount();
}

ClipRecord TClipBase::clipAt(int row) const
{
    ClipRecord clip;
    if (row < 0 || row >= model_.rowCount())
        return clip;
    const QSqlRecord r = model_.record(row);
    clip.ClipID = r.value(0).toInt();
    clip.ClipName = r.value(1).toString();
    clip.CN_PY = r.value(2).toString();
    clip.CN_Len = r.value(3).toInt();
    clip.ClipType = r.value(4).toString();
    clip.Volume = r.value(5).toInt();
    clip.Singer_Role = r.value(6).toString();
    clip.SR_PY = r.value(7).toString();
    clip.FileName = r.value(8).toString();
    clip.ClipOsd = r.value(9).toString();
    clip.Duration = r.value(10).toInt();
    clip.TotalFrame = r.value(11).toInt();
    clip.Videofmt = r.value(12).toString();
    clip.PaiHang = r.value(13).toInt();
    clip.Balance = r.value(14).toInt();
    return clip;
}
