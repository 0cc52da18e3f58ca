// The data module's clip rows and saved manual playlists.
#include "data/ClipDatabaseSchema.h"
#include "data/LoudnessColumns.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

void bindClipFields(QSqlQuery &query, const ClipRecord &c)
{
    for (const QVariant &value : {QVariant(c.ClipName), QVariant(c.CN_PY), QVariant(c.CN_Len), QVariant(c.ClipType),
                                  QVariant(c.Volume), QVariant(c.Singer_Role), QVariant(c.SR_PY), QVariant(c.FileName),
                                  QVariant(c.ClipOsd), QVariant(c.Duration), QVariant(c.TotalFrame), QVariant(c.Videofmt),
                                  QVariant(c.PaiHang), QVariant(c.Balance)})
        query.addBindValue(value);
    for (const QVariant &value : LoudnessValues(c.loudness))
        query.addBindValue(value);
}

// Reads the ClipLib columns starting at column first, in table order.
ClipRecord clipFrom(const QSqlQuery &query, int first)
{
    ClipRecord c;
    c.ClipID = query.value(first).toInt();
    c.ClipName = query.value(first + 1).toString();
    c.CN_PY = query.value(first + 2).toString();
    c.CN_Len = query.value(first + 3).toInt();
    c.ClipType = query.value(first + 4).toString();
    c.Volume = query.value(first + 5).toInt();
    c.Singer_Role = query.value(first + 6).toString();
    c.SR_PY = query.value(first + 7).toString();
    c.FileName = query.value(first + 8).toString();
    c.ClipOsd = query.value(first + 9).toString();
    c.Duration = query.value(first + 10).toInt();
    c.TotalFrame = query.value(first + 11).toInt();
    c.Videofmt = query.value(first + 12).toString();
    c.PaiHang = query.value(first + 13).toInt();
    c.Balance = query.value(first + 14).toInt();
    c.loudness = LoudnessFrom(query, first + 15);
    return c;
}

}  // namespace

std::optional<int> TDM::InsertClip(const ClipRecord &clip)
{
    if (!connected_) {
        fail(QStringLiteral("no clip library"));
        return std::nullopt;
    }
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("INSERT INTO ClipLib (ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, "
                                 "FileName, ClipOsd, Duration, TotalFrame, Videofmt, PaiHang, Balance%1) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(LoudnessColumnList()));
    bindClipFields(query, clip);
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    return query.lastInsertId().toInt();
}

bool TDM::UpdateClip(const ClipRecord &clip)
{
    if (!connected_)
        return fail(QStringLiteral("no clip library"));
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE ClipLib SET ClipName = ?, CN_PY = ?, CN_Len = ?, ClipType = ?, Volume = ?, "
                                 "Singer_Role = ?, SR_PY = ?, FileName = ?, ClipOsd = ?, Duration = ?, TotalFrame = ?, "
                                 "Videofmt = ?, PaiHang = ?, Balance = ?, Loudness = ?, LoudnessRange = ?, TruePeak = ?, "
                                 "LoudnessNotes = ? WHERE ClipID = ?"));
    bindClipFields(query, clip);
    query.addBindValue(clip.ClipID);
    return query.exec() || fail(query.lastError().text());
}

bool TDM::DeleteClip(int clipId)
{
    if (!connected_)
        return fail(QStringLiteral("no clip library"));
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("DELETE FROM ClipLib WHERE ClipID = ?"));
    query.addBindValue(clipId);
    return query.exec() || fail(query.lastError().text());
}

std::optional<std::vector<ManualListRow>> TDM::ManualListRows(int channel)
{
    if (!connected_) {
        fail(QStringLiteral("no clip library"));
        return std::nullopt;
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    QString clipColumns;
    for (const QString &column : ClipLibColumns().split(QStringLiteral(", ")))
        clipColumns += QStringLiteral(", C.") + column;
    query.prepare(QStringLiteral("SELECT L.ListID, L.IconStates%1 FROM ListClip AS L JOIN ClipLib AS C "
                                 "ON L.ClipID = C.ClipID WHERE L.PlayerID = ? ORDER BY L.ListID")
                      .arg(clipColumns));
    query.addBindValue(channel);
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    std::vector<ManualListRow> rows;
    while (query.next())
        rows.push_back({query.value(0).toInt(), query.value(1).toInt(), clipFrom(query, 2)});
    return rows;
}

bool TDM::SaveManualList(int channel, const std::vector<ManualListItem> &items)
{
    if (!connected_)
        return fail(QStringLiteral("no clip library"));
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM ListClip WHERE PlayerID = ?"));
    query.addBindValue(channel);
    bool ok = query.exec();
    if (ok)
        ok = query.prepare(QStringLiteral("INSERT INTO ListClip (ClipID, PlayerID, IconStates) VALUES (?, ?, ?)"));
    for (std::size_t i = 0; ok && i < items.size(); ++i) {
        query.addBindValue(items[i].ClipID);
        query.addBindValue(channel);
        query.addBindValue(items[i].IconStates);
        ok = query.exec();
    }
    if (ok && db.commit())
        return true;
    fail(ok ? db.lastError().text() : query.lastError().text());
    query = QSqlQuery();
    db.rollback();
    return false;
}

std::optional<int> TDM::AppendManualEntry(int channel, int clipId, int iconState)
{
    if (!connected_) {
        fail(QStringLiteral("no clip library"));
        return std::nullopt;
    }
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("INSERT INTO ListClip (ClipID, PlayerID, IconStates) VALUES (?, ?, ?)"));
    query.addBindValue(clipId);
    query.addBindValue(channel);
    query.addBindValue(iconState);
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    return query.lastInsertId().toInt();
}
