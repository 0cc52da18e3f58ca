/*
 * Serves the browsing rows to Qt views from a list of clip IDs. select fills ids_ and its reverse
 * map rowOfId_, either from the in-memory search index or from one SQL query, then resets the
 * model. page() fetches clip records lazily in blocks of kPageRows and caches them in pages_,
 * which select clears on every new selection. data and clipAt both go through page(), and
 * refreshClip patches one cached record in place so views update without a new selection.
 */
#include "data/ClipRowsModel.h"

#include "data/ClipDatabaseSchema.h"
#include "data/LibraryMigrations.h"
#include "data/LoudnessColumns.h"

#include <QSqlError>
#include <QStringList>
#include <QSqlQuery>

#include <algorithm>

namespace {

constexpr int kColumns = 15 + kLoudnessColumnCount;
// When this many pages are cached, the whole cache is dropped before the next page is read, which
// bounds memory to about 64 times 256 records.
constexpr std::size_t kMaxCachedPages = 64;

ClipRecord clipFrom(const QSqlQuery &query)
{
    ClipRecord c;
    c.ClipID = query.value(0).toInt();
    c.ClipName = query.value(1).toString();
    c.CN_PY = query.value(2).toString();
    c.CN_Len = query.value(3).toInt();
    c.ClipType = query.value(4).toString();
    c.Volume = query.value(5).toInt();
    c.Singer_Role = query.value(6).toString();
    c.SR_PY = query.value(7).toString();
    c.FileName = query.value(8).toString();
    c.ClipOsd = query.value(9).toString();
    c.Duration = query.value(10).toInt();
    c.TotalFrame = query.value(11).toInt();
    c.Videofmt = query.value(12).toString();
    c.PaiHang = query.value(13).toInt();
    c.Balance = query.value(14).toInt();
    // The loudness columns follow ClipLib's fixed 15, and RowVersion comes after them, matching
    // the order of ClipLibColumns.
    c.loudness = LoudnessFrom(query, 15);
    c.RowVersion = query.value(15 + kLoudnessColumnCount).toInt();
    return c;
}

QVariant field(const ClipRecord &c, int column)
{
    switch (column) {
    case 0: return c.ClipID;
    case 1: return c.ClipName;
    case 2: return c.CN_PY;
    case 3: return c.CN_Len;
    case 4: return c.ClipType;
    case 5: return c.Volume;
    case 6: return c.Singer_Role;
    case 7: return c.SR_PY;
    case 8: return c.FileName;
    case 9: return c.ClipOsd;
    case 10: return c.Duration;
    case 11: return c.TotalFrame;
    case 12: return c.Videofmt;
    case 13: return c.PaiHang;
    case 14: return c.Balance;
    // Integrated loudness is shown as text with one decimal. A missing figure shows as an empty
    // cell, and the notes appear only once the clip was measured.
    case 15: return c.loudness.integrated ? QVariant(QString::number(*c.loudness.integrated, 'f', 1)) : QVariant();
    case 16: return c.loudness.range ? QVariant(*c.loudness.range) : QVariant();
    case 17: return c.loudness.truePeak ? QVariant(*c.loudness.truePeak) : QVariant();
    case 18: return c.loudness.measured ? QVariant(c.loudness.notes) : QVariant();
    default: return QVariant();
    }
}

}  // namespace

ClipRowsModel::ClipRowsModel(QSqlDatabase db, QObject *parent) : QAbstractTableModel(parent), db_(std::move(db)) {}

bool ClipRowsModel::prepareSearch(QString &error)
{
    return searchIndex_.loaded() || searchIndex_.load(db_, error);
}

bool ClipRowsModel::select(const ClipQuery &wanted, QString &error)
{
    std::vector<int> ids;
    bool ok = true;
    if (!wanted.search.isEmpty()) {
        ok = prepareSearch(error);
        if (ok)
            ids = searchIndex_.find(wanted.search, wanted.filtered, wanted.type);
        // The index returns matches in name order, so ID order needs a sort. A failed load leaves
        // ids empty and the model shows no rows.
        if (wanted.byId)
            std::sort(ids.begin(), ids.end());
    } else {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        // ClipID after the name keeps clips with equal names in a fixed order.
        query.prepare(QStringLiteral("SELECT ClipID FROM ClipLib%1 ORDER BY %2")
                          .arg(wanted.filtered ? QStringLiteral(" WHERE ClipType = ?") : QString(),
                               wanted.byId ? QStringLiteral("ClipID") : NameOrder(db_) + QStringLiteral(", ClipID")));
        if (wanted.filtered)
            query.addBindValue(wanted.type);
        ok = query.exec();
        while (ok && query.next())
            ids.push_back(query.value(0).toInt());
        if (!ok)
            error = query.lastError().text();
    }

    // The model is reset even when the query failed, so views never keep rows of an earlier
    // selection.
    beginResetModel();
    ids_ = std::move(ids);
    rowOfId_.clear();
    rowOfId_.reserve(ids_.size());
    // rowOfId_ lets rowOfClip answer without scanning ids_; emplace keeps the first row if an ID
    // appears twice.
    for (std::size_t row = 0; row < ids_.size(); ++row)
        rowOfId_.emplace(ids_[row], int(row));
    pages_.clear();
    endResetModel();
    return ok;
}

void ClipRowsModel::clear()
{
    beginResetModel();
    ids_.clear();
    rowOfId_.clear();
    pages_.clear();
    searchIndex_.clear();
    endResetModel();
}

int ClipRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int ClipRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ClipRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The header is the column name at the same position in ClipLibColumns.
    return ClipLibColumns().split(QStringLiteral(", ")).value(section);
}

QVariant ClipRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return field(clipAt(index.row()), index.column());
}

// The clips of one page, read when first asked for; a clip deleted since the
// selection reads as an empty record.
const std::vector<ClipRecord> &ClipRowsModel::page(int number) const
{
    if (auto found = pages_.find(number); found != pages_.end())
        return found->second;
    if (pages_.size() >= kMaxCachedPages)
        pages_.clear();

    // Example: page 2 covers rows 512 to 767. The last page may be shorter than kPageRows.
    const std::size_t first = std::size_t(number) * kPageRows;
    const std::size_t end = std::min(ids_.size(), first + kPageRows);
    std::vector<ClipRecord> rows(end - first);
    QStringList marks;
    for (std::size_t i = first; i < end; ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    // One query with a placeholder per ID reads the whole page; without ORDER BY the rows come
    // back in no set order.
    query.prepare(QStringLiteral("SELECT %1 FROM ClipLib WHERE ClipID IN (%2)").arg(ClipLibColumns(), marks.join(QLatin1Char(','))));
    for (std::size_t i = first; i < end; ++i)
        query.addBindValue(ids_[i]);
    if (query.exec()) {
        while (query.next()) {
            ClipRecord clip = clipFrom(query);
            const int row = rowOfClip(clip.ClipID);
            // Placing each record by rowOfClip puts it in selection order, whatever order the
            // database returned.
            if (row >= int(first) && row < int(end))
                rows[std::size_t(row) - first] = std::move(clip);
        }
    }
    return pages_.emplace(number, std::move(rows)).first->second;
}

int ClipRowsModel::rowOfClip(int clipId) const
{
    const auto at = rowOfId_.find(clipId);
    return at == rowOfId_.end() ? -1 : at->second;
}

ClipRecord ClipRowsModel::clipAt(int row) const
{
    if (row < 0 || row >= int(ids_.size()))
        return ClipRecord();
    // Example: row 600 reads page 2 and takes its entry 88.
    return page(row / kPageRows)[std::size_t(row % kPageRows)];
}

void ClipRowsModel::refreshClip(int clipId)
{
    const int row = rowOfClip(clipId);
    if (row < 0)
        return;
    const auto cached = pages_.find(row / kPageRows);
    // A page that is not cached is read fresh when it is next asked for, so there is nothing to
    // patch.
    if (cached == pages_.end())
        return;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT %1 FROM ClipLib WHERE ClipID = ?").arg(ClipLibColumns()));
    query.addBindValue(clipId);
    // A clip that is gone from ClipLib becomes an empty record in place.
    cached->second[std::size_t(row % kPageRows)] = query.exec() && query.next() ? clipFrom(query) : ClipRecord();
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}
