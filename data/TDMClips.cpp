// The data module's clip rows and saved manual playlists.
#include "data/ClipDatabaseSchema.h"
#include "data/LibraryMigrations.h"
#include "data/LoudnessColumns.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <set>

namespace {

// Binds the fourteen plain ClipLib columns in the order the INSERT and UPDATE statements below
// name them. Changing either statement's column list means changing this list too.
void bindClipFields(QSqlQuery &query, const ClipRecord &c)
{
    for (const QVariant &value : {QVariant(c.ClipName), QVariant(c.CN_PY), QVariant(c.CN_Len), QVariant(c.ClipType),
                                  QVariant(c.Volume), QVariant(c.Singer_Role), QVariant(c.SR_PY), QVariant(c.FileName),
                                  QVariant(c.ClipOsd), QVariant(c.Duration), QVariant(c.TotalFrame), QVariant(c.Videofmt),
                                  QVariant(c.PaiHang), QVariant(c.Balance)})
        query.addBindValue(value);
}

// An edit carries the loudness the editor read or measured. An edit without
// a measurement keeps the one stored for the same file (the background
// survey may have stored it since the editor read the clip) and clears it
// when the file changed, so that the new file gets measured.
QString keptLoudnessAssignments()
{
    // Builds one CASE per loudness column: "col = CASE WHEN ? = 0 AND FileName = ? THEN col ELSE ?
    // END". FileName inside the CASE is the stored value from before the update. So an unmeasured
    // edit keeps the stored figure only while the file is unchanged.
    QStringList assignments;
    // The column list starts with ", ", so splitting it yields an empty first piece, which
    // SkipEmptyParts drops.
    for (const QString &column : LoudnessColumnList().split(QStringLiteral(", "), Qt::SkipEmptyParts))
        assignments << QStringLiteral("%1 = CASE WHEN ? = 0 AND FileName = ? THEN %1 ELSE ? END").arg(column.trimmed());
    return assignments.join(QStringLiteral(", "));
}

void bindKeptLoudness(QSqlQuery &query, const ClipRecord &c)
{
    // Three values per column, in the order of the CASE placeholders: the measured flag, the
    // edited file name and the new value. With four loudness columns that makes twelve bindings.
    for (const QVariant &value : LoudnessValues(c.loudness)) {
        query.addBindValue(c.loudness.measured ? 1 : 0);
        query.addBindValue(c.FileName);
        query.addBindValue(value);
    }
}

// Reads the ClipLib columns starting at column first, in table order.
ClipRecord clipFrom(const QSqlQuery &query, int first)
{
    // The first fifteen columns are fixed, then the loudness columns, then RowVersion. For
    // example, with first = 2, ClipName is column 3 and the loudness starts at column 17.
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
    c.RowVersion = query.value(first + 15 + kLoudnessColumnCount).toInt();
    return c;
}

// The server's unique index on the name refused the row.
bool duplicateName(const QSqlError &error)
{
    // 23505 is the PostgreSQL code for a unique-constraint violation.
    return error.nativeErrorCode() == QLatin1String("23505");
}

}  // namespace

std::optional<int> TDM::InsertClip(const ClipRecord &clip)
{
    if (!connected_) {
        notConnected();
        return std::nullopt;
    }
    // The server returns the new id through RETURNING. The embedded library's id comes from
    // lastInsertId.
    const bool server = DialectOf(connection()) == SqlDialect::PostgreSQL;
    QSqlQuery query(connection());
    // The fourteen clip fields and the loudness values together fill the eighteen placeholders.
    query.prepare(QStringLiteral("INSERT INTO ClipLib (ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, "
                                 "FileName, ClipOsd, Duration, TotalFrame, Videofmt, PaiHang, Balance%1) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)%2")
                      .arg(LoudnessColumnList(), server ? QStringLiteral(" RETURNING ClipID") : QString()));
    bindClipFields(query, clip);
    for (const QVariant &value : LoudnessValues(clip.loudness))
        query.addBindValue(value);
    if (!query.exec()) {
        // A duplicate name is recorded as a refusal, so callers can tell it from other database
        // errors.
        if (duplicateName(query.lastError()))
            refuse(LibraryRefusal::DuplicateName, query.lastError().text());
        else
            fail(query.lastError().text());
        return std::nullopt;
    }
    if (server)
        return query.next() ? std::optional<int>(query.value(0).toInt()) : std::nullopt;
    return query.lastInsertId().toInt();
}

bool TDM::UpdateClip(const ClipRecord &clip)
{
    if (!connected_)
        return notConnected();
    QSqlQuery query(connection());
    // The update only applies while RowVersion is still the version the editor read, and it
    // increments the version. A concurrent edit therefore makes a later save match no row.
    query.prepare(QStringLiteral("UPDATE ClipLib SET ClipName = ?, CN_PY = ?, CN_Len = ?, ClipType = ?, Volume = ?, "
                                 "Singer_Role = ?, SR_PY = ?, FileName = ?, ClipOsd = ?, Duration = ?, TotalFrame = ?, "
                                 "Videofmt = ?, PaiHang = ?, Balance = ?, %1, RowVersion = RowVersion + 1 "
                                 "WHERE ClipID = ? AND RowVersion = ?")
                      .arg(keptLoudnessAssignments()));
    bindClipFields(query, clip);
    bindKeptLoudness(query, clip);
    // The ClipID and RowVersion bindings come after the 14 field bindings and the 12 loudness
    // bindings, matching the WHERE clause.
    query.addBindValue(clip.ClipID);
    query.addBindValue(clip.RowVersion);
    if (!query.exec()) {
        if (duplicateName(query.lastError()))
            return refuse(LibraryRefusal::DuplicateName, query.lastError().text());
        return fail(query.lastError().text());
    }
    // Zero rows means the id no longer exists or its version moved on. Both are reported as
    // ChangedElsewhere.
    if (query.numRowsAffected() == 0)
        return refuse(LibraryRefusal::ChangedElsewhere, QStringLiteral("the clip was changed or deleted since it was read"));
    // A successful update clears any earlier refusal, so lastRefusal only describes the latest
    // failure.
    refusal_ = LibraryRefusal::None;
    return true;
}

bool TDM::DeleteClip(int clipId)
{
    if (!connected_)
        return notConnected();
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("DELETE FROM ClipLib WHERE ClipID = ?"));
    query.addBindValue(clipId);
    // A missing id still executes successfully and returns true. Only a failing statement goes
    // through fail.
    return query.exec() || fail(query.lastError().text());
}

std::optional<std::vector<ManualListRow>> TDM::ManualListRows(int channel)
{
    if (!connected_) {
        notConnected();
        // Offline, the answer is whatever the local copy holds for the channel, possibly nothing.
        return localCopy_.list(channel);
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    QString clipColumns;
    // Each library column is prefixed with "C." so the join's column names are unambiguous.
    for (const QString &column : ClipLibColumns().split(QStringLiteral(", ")))
        clipColumns += QStringLiteral(", C.") + column;
    // The inner join drops entries whose clip has been deleted. Ordering by ListID keeps the order
    // the entries were inserted in.
    query.prepare(QStringLiteral("SELECT L.ListID, L.IconStates%1 FROM ListClip AS L JOIN ClipLib AS C "
                                 "ON L.ClipID = C.ClipID WHERE L.Station = ? AND L.PlayerID = ? ORDER BY L.ListID")
                      .arg(clipColumns));
    query.addBindValue(source_.stationId);
    query.addBindValue(channel);
    if (!query.exec()) {
        fail(query.lastError().text());
        // fail can take the station off line. When it does, the local copy answers instead of
        // giving no result.
        return connected_ ? std::nullopt : localCopy_.list(channel);
    }
    std::vector<ManualListRow> rows;
    while (query.next())
        rows.push_back({query.value(0).toInt(), query.value(1).toInt(), clipFrom(query, 2)});
    // The fresh server rows are cached so playout can continue from them while the server is away.
    localCopy_.rememberList(channel, rows);
    return rows;
}

std::vector<ManualListRow> TDM::rowsOf(const std::vector<ManualListItem> &items) const
{
    std::vector<ManualListRow> rows;
    for (const ManualListItem &item : items) {
        // Clip details come first from the local copy, then from ClipBase. An unknown clip gets an
        // empty record that carries only its id.
        ClipRecord clip = localCopy_.knownClip(item.ClipID);
        if (clip.ClipID < 0) {
            const int row = clipBase_->model()->rowOfClip(item.ClipID);
            clip = row >= 0 ? clipBase_->clipAt(row) : ClipRecord();
        }
        clip.ClipID = item.ClipID;
        // ListID -1: the entry has no server-assigned id yet.
        rows.push_back({-1, item.IconStates, clip});
    }
    return rows;
}

bool TDM::saveListLocally(int channel, const std::vector<ManualListItem> &items)
{
    if (!localCopy_.enabled())
        return notConnected();
    // changeList stores the channel's new list in the local copy.
    localCopy_.changeList(channel, rowsOf(items));
    return true;
}

std::optional<int> TDM::appendLocally(int channel, int clipId, int iconState)
{
    if (!localCopy_.enabled()) {
        notConnected();
        return std::nullopt;
    }
    std::vector<ManualListRow> rows = localCopy_.list(channel).value_or(std::vector<ManualListRow>{});
    rows.push_back(rowsOf({{clipId, iconState}}).front());
    localCopy_.changeList(channel, rows);
    // The locally appended entry has no ListID yet, so -1 is returned.
    return -1;
}

bool TDM::SaveManualList(int channel, const std::vector<ManualListItem> &items)
{
    if (!connected_)
        return saveListLocally(channel, items);
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    // Deleting and reinserting in one transaction replaces the list as a whole. An empty items
    // vector clears the channel's list.
    query.prepare(QStringLiteral("DELETE FROM ListClip WHERE Station = ? AND PlayerID = ?"));
    query.addBindValue(source_.stationId);
    query.addBindValue(channel);
    bool ok = query.exec();
    if (ok)
        ok = query.prepare(QStringLiteral("INSERT INTO ListClip (ClipID, PlayerID, IconStates, Station) VALUES (?, ?, ?, ?)"));
    for (std::size_t i = 0; ok && i < items.size(); ++i) {
        query.addBindValue(items[i].ClipID);
        query.addBindValue(channel);
        query.addBindValue(items[i].IconStates);
        query.addBindValue(source_.stationId);
        ok = query.exec();
    }
    if (ok && db.commit()) {
        if (localCopy_.enabled())
            localCopy_.rememberList(channel, rowsOf(items));
        return true;
    }
    // The error text is taken before the query is reset: a failed statement gives its own message,
    // a failed commit gives the connection's.
    const QString error = ok ? db.lastError().text() : query.lastError().text();
    // Releases the prepared statement before rolling back.
    query = QSqlQuery();
    db.rollback();
    fail(error);
    // The server went away during the save: the list waits in the local copy.
    return !connected_ && saveListLocally(channel, items);
}

std::optional<int> TDM::AppendManualEntry(int channel, int clipId, int iconState)
{
    if (!connected_)
        return appendLocally(channel, clipId, iconState);
    const bool server = DialectOf(connection()) == SqlDialect::PostgreSQL;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("INSERT INTO ListClip (ClipID, PlayerID, IconStates, Station) VALUES (?, ?, ?, ?)%1")
                      .arg(server ? QStringLiteral(" RETURNING ListID") : QString()));
    query.addBindValue(clipId);
    query.addBindValue(channel);
    query.addBindValue(iconState);
    query.addBindValue(source_.stationId);
    if (!query.exec()) {
        fail(query.lastError().text());
        return connected_ ? std::nullopt : appendLocally(channel, clipId, iconState);
    }
    std::optional<int> listId = server ? (query.next() ? std::optional<int>(query.value(0).toInt()) : std::nullopt)
                                       : std::optional<int>(query.lastInsertId().toInt());
    if (localCopy_.enabled()) {
        std::vector<ManualListRow> rows = localCopy_.list(channel).value_or(std::vector<ManualListRow>{});
        ManualListRow row = rowsOf({{clipId, iconState}}).front();
        row.ListID = listId.value_or(-1);
        rows.push_back(row);
        localCopy_.rememberList(channel, rows);
    }
    return listId;
}

void TDM::flushLocalCopy()
{
    QSqlDatabase db = connection();
    // Iterates over a copy of the pending channels, because clearPendingList changes the pending
    // set inside the loop.
    for (const int channel : std::set<int>(localCopy_.pendingLists())) {
        std::vector<ManualListItem> items;
        // Each pending channel's local list is rebuilt into items and saved through the normal
        // server path.
        for (const ManualListRow &row : localCopy_.list(channel).value_or(std::vector<ManualListRow>{}))
            items.push_back({row.clip.ClipID, row.IconStates});
        if (SaveManualList(channel, items))
            localCopy_.clearPendingList(channel);
    }
    // The plays go in batches, each sealed with its identity before it is
    // sent: a batch the server has already counted (the station stopped
    // between the server's commit and clearing its copy) adds nothing again.
    if (!localCopy_.sealPlays())
        return;
    // Iterates over a copy of the batches, since clearPlayBatch removes them while the loop runs.
    for (const PlayBatch &batch : std::vector<PlayBatch>(localCopy_.pendingPlays())) {
        // Checked for every batch, because a failure in the previous one may have taken the
        // station off line.
        if (!connected_ || !db.transaction())
            return;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO PlaysCounted (Batch, Station) VALUES (?, ?) ON CONFLICT DO NOTHING"));
        query.addBindValue(batch.id);
        query.addBindValue(source_.stationId);
        bool ok = query.exec();
        // One inserted row means this batch identity is new. An existing row means the batch was
        // already counted: it is committed without updates and then cleared.
        const bool fresh = ok && query.numRowsAffected() == 1;
        if (fresh)
            ok = query.prepare(QStringLiteral("UPDATE ClipLib SET PaiHang = PaiHang + ? WHERE ClipID = ?"));
        for (auto it = batch.plays.begin(); fresh && ok && it != batch.plays.end(); ++it) {
            // Each play entry maps a clip id to a count. For example, {7: 3} adds 3 to PaiHang of
            // clip 7.
            query.addBindValue(it->second);
            query.addBindValue(it->first);
            ok = query.exec();
        }
        const QString error = ok ? QString() : query.lastError().text();
        query = QSqlQuery();
        if (ok && db.commit()) {
            localCopy_.clearPlayBatch(batch.id);
            continue;
        }
        const QString why = ok ? db.lastError().text() : error;
        db.rollback();
        fail(why);
        // The first failing batch stops the flush. It and any later batches stay in the local copy
        // for the next reconnect.
        return;
    }
}
