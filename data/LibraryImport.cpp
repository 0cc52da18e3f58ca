/*
 * Copies an SQLite library file into the server library inside a single transaction. Import runs
 * its steps in a fixed order (types, clips, accounts, then lists) and stops at the first failure,
 * leaving that failure's message in error. Clips must run before lists, because clips records in
 * newId_ which server ClipID each file ClipID became. Each step skips what the server already
 * holds, so a repeated import adds nothing. ImportEmbeddedLibrary opens the file read-only, starts
 * the transaction, and commits on success or rolls back otherwise.
 */
#include "data/LibraryImport.h"

#include "data/ClipDatabaseSchema.h"
#include "data/LibraryMigrations.h"
#include "data/TDM.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace {

const QString kSourceConnection = QStringLiteral("ravelle-import-source");

// The columns both the oldest and the newest files have.
const QString kClipColumns = QStringLiteral("ClipID, ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, "
                                            "FileName, ClipOsd, Duration, TotalFrame, Videofmt, PaiHang, Balance");

class Import {
public:
    Import(QSqlDatabase source, QSqlDatabase target, const QString &station, LibraryImportReport &report)
        : source_(std::move(source)), target_(std::move(target)), station_(station), report_(report)
    {
    }

    bool run()
    {
        // pg_advisory_xact_lock holds its lock until the transaction ends, so a second import
        // taking the same key waits until the first one commits or rolls back.
        return exec(QStringLiteral("SELECT pg_advisory_xact_lock(7357092872)")) && types() && clips() && accounts() &&
               lists();
    }

    QString error;

private:
    // Runs a statement on the server with the values bound by position and puts any failure's
    // message into error; the finished query is handed out only when result is given.
    bool exec(const QString &statement, const QVariantList &values = {}, QSqlQuery *result = nullptr)
    {
        QSqlQuery query(target_);
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            error = query.lastError().text();
            return false;
        }
        if (result)
            *result = std::move(query);
        return true;
    }

    bool read(const QString &statement, QSqlQuery &query)
    {
        // Source rows are read once, front to back, hence forward-only.
        query = QSqlQuery(source_);
        query.setForwardOnly(true);
        if (query.exec(statement))
            return true;
        error = query.lastError().text();
        return false;
    }

    bool types()
    {
        QSqlQuery rows;
        if (!read(QStringLiteral("SELECT ClipType FROM ClipTypes ORDER BY rowid"), rows))
            return false;
        while (rows.next()) {
            const QString type = rows.value(0).toString();
            QSqlQuery found;
            // Types are compared exactly, so a type that differs only in letter case is added as a
            // new one.
            if (!exec(QStringLiteral("SELECT 1 FROM ClipTypes WHERE ClipType = ?"), {type}, &found))
                return false;
            if (found.next())
                continue;
            if (!exec(QStringLiteral("INSERT INTO ClipTypes (ClipType) VALUES (?)"), {type}))
                return false;
            ++report_.typesAdded;
        }
        return true;
    }

    bool clips()
    {
        QSqlQuery rows;
        if (!read(QStringLiteral("SELECT %1 FROM ClipLib ORDER BY ClipID").arg(kClipColumns), rows))
            return false;
        while (rows.next()) {
            const int oldId = rows.value(0).toInt();
            QSqlQuery found;
            // A name match that ignores letter case maps the file's clip onto the existing server
            // clip instead of adding a copy.
            if (!exec(QStringLiteral("SELECT ClipID FROM ClipLib WHERE %1").arg(NoCaseEquals(target_, QStringLiteral("ClipName"))),
                      {rows.value(1)}, &found))
                return false;
            if (found.next()) {
                newId_[oldId] = found.value(0).toInt();
                ++report_.clipsPresent;
                continue;
            }
            QVariantList values;
            // Columns 1 to 14 of kClipColumns skip ClipID and follow the INSERT's column order;
            // the server assigns the new ClipID.
            for (int column = 1; column < 15; ++column)
                values << rows.value(column);
            QSqlQuery added;
            if (!exec(QStringLiteral("INSERT INTO ClipLib (ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, "
                                     "FileName, ClipOsd, Duration, TotalFrame, Videofmt, PaiHang, Balance) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ClipID"),
                      values, &added) ||
                !added.next())
                return false;
            newId_[oldId] = added.value(0).toInt();
            ++report_.clipsAdded;
        }
        return true;
    }

    bool accounts()
    {
        QSqlQuery marked;
        if (!exec(QStringLiteral("SELECT count(*) FROM Operator WHERE isAuto <> 0"), {}, &marked) || !marked.next())
            return false;
        // One automatic login at most: the server's own mark wins.
        bool mayMark = marked.value(0).toInt() == 0;
        QSqlQuery rows;
        if (!read(QStringLiteral("SELECT UserName, PassWord, Name, Popedom, CreateDate, isAuto FROM Operator ORDER BY rowid"), rows))
            return false;
        while (rows.next()) {
            QSqlQuery found;
            if (!exec(QStringLiteral("SELECT 1 FROM Operator WHERE %1").arg(NoCaseEquals(target_, QStringLiteral("UserName"))),
                      {rows.value(0)}, &found))
                return false;
            if (found.next()) {
                ++report_.accountsPresent;
                continue;
            }
            // Only the first imported account marked in the file keeps its mark, and only when the
            // server had no mark: with no server mark and accounts A and B both marked in the
            // file, A is inserted with 1 and B with 0.
            const bool mark = mayMark && rows.value(5).toInt() != 0;
            mayMark = mayMark && !mark;
            if (!exec(QStringLiteral("INSERT INTO Operator (UserName, PassWord, Name, Popedom, CreateDate, isAuto) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), mark ? 1 : 0}))
                return false;
            ++report_.accountsAdded;
        }
        return true;
    }

    bool lists()
    {
        QSqlQuery present;
        if (!exec(QStringLiteral("SELECT count(*) FROM ListClip WHERE Station = ?"), {station_}, &present) || !present.next())
            return false;
        // Any list entry of this station already on the server keeps every list entry in the file
        // out.
        if (present.value(0).toInt() > 0) {
            report_.listsPresent = true;
            return true;
        }
        QSqlQuery rows;
        if (!read(QStringLiteral("SELECT ClipID, PlayerID, IconStates FROM ListClip ORDER BY ListID"), rows))
            return false;
        while (rows.next()) {
            // The file's ClipID is translated through newId_, so an entry whose clip matched an
            // existing server clip points at that clip.
            const auto clip = newId_.find(rows.value(0).toInt());
            if (clip == newId_.end())
                continue;  // its clip was deleted: the station never showed the entry
            if (!exec(QStringLiteral("INSERT INTO ListClip (ClipID, PlayerID, IconStates, Station) VALUES (?, ?, ?, ?)"),
                      {clip->second, rows.value(1), rows.value(2), station_}))
                return false;
            ++report_.listEntriesAdded;
        }
        return true;
    }

    QSqlDatabase source_;
    QSqlDatabase target_;
    QString station_;
    LibraryImportReport &report_;
    std::map<int, int> newId_;
};

}  // namespace

LibraryImportReport ImportEmbeddedLibrary(const QString &file, TDM &server)
{
    LibraryImportReport report;
    // The server library must be open and on a server; when the server gave no error text, a fixed
    // text is used.
    if (!server.onServer() || !server.connected()) {
        report.error = server.lastError().isEmpty() ? QStringLiteral("the server library is not open") : server.lastError();
        return report;
    }
    if (!QFileInfo::exists(file) || !MayOpenAsLibrary(file)) {
        report.error = QStringLiteral("%1 is not a library file").arg(file);
        return report;
    }
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSourceConnection);
        source.setDatabaseName(file);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase target = server.connection();
        if (!source.open()) {
            report.error = source.lastError().text();
        } else if (!target.transaction()) {
            report.error = target.lastError().text();
        } else {
            // List entries are written under the server's station id.
            Import import(source, target, server.source().stationId, report);
            if (import.run() && target.commit()) {
                report.ok = true;
            } else {
                // The import's own error is preferred; otherwise the commit's error is used.
                report.error = import.error.isEmpty() ? target.lastError().text() : import.error;
                target.rollback();
                // After the rollback, the counts are dropped and only the error is kept, since
                // nothing they count was stored.
                report = LibraryImportReport{false, report.error};
            }
        }
        source.close();
    }
    // Runs once the block has ended source's handle, and also after a failed open.
    QSqlDatabase::removeDatabase(kSourceConnection);
    return report;
}
