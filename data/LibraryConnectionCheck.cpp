/*
 * Makes a trial connection to the PostgreSQL library server named by an address text and
 * classifies what it finds, without writing anything. Malformed, password-bearing and non-server
 * texts are answered before any connection is made. Otherwise a temporary QPSQL connection is
 * opened and InspectLibrary's outcome is mapped onto LibraryCheck. A failed open is split into a
 * refused login or an unreachable server by LoginWasRefused.
 */
#include "data/LibraryConnectionCheck.h"

#include "data/LibraryMigrations.h"

#include <QSqlDatabase>
#include <QSqlError>

bool LoginWasRefused(const QString &message)
{
    // A case-insensitive substring test where any one sign is enough, so "FATAL: password
    // authentication failed" counts as a refusal.
    for (const char *sign : {"authentication failed", "pg_hba.conf", "password", "role \"", "permission denied"}) {
        if (message.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

LibraryCheckResult CheckLibraryServer(const QString &text)
{
    const LibraryAddress address = ParseLibraryAddress(text);
    if (address.problem == LibraryAddressProblem::Malformed)
        return {LibraryCheck::Malformed, {}};
    if (address.problem == LibraryAddressProblem::HasPassword)
        return {LibraryCheck::HasPassword, {}};
    if (!address.server)
        return {LibraryCheck::NotAServer, {}};

    const QString name = QStringLiteral("ravelle-library-check");
    LibraryCheckResult result;
    {
        // The enclosing block ends db's life before removeDatabase, so no handle to the named
        // connection is left when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address.server->host);
        db.setPort(address.server->port);
        db.setUserName(address.server->user);
        db.setDatabaseName(address.server->database);
        // connect_timeout is given to libpq in seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=ravelle"));
        if (!db.open()) {
            result.detail = db.lastError().text();
            result.outcome = LoginWasRefused(result.detail) ? LibraryCheck::LoginRefused : LibraryCheck::Unreachable;
        } else {
            bool empty = false;
            switch (InspectLibrary(db, result.detail, &empty)) {
            // An empty database counts as one the station will create.
            case MigrationOutcome::Done: result.outcome = empty ? LibraryCheck::WillBeMade : LibraryCheck::Usable; break;
            case MigrationOutcome::ForeignDatabase: result.outcome = LibraryCheck::Foreign; break;
            case MigrationOutcome::OldServer: result.outcome = LibraryCheck::OldServer; break;
            case MigrationOutcome::NewerSchema: result.outcome = LibraryCheck::NewerSchema; break;
            case MigrationOutcome::Failed: result.outcome = LibraryCheck::Unreachable; break;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
