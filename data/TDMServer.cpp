// The data module's connection to a library shared on a PostgreSQL server:
// opening, the other stations' change notifications, losing the server and
// finding it again.
#include "data/LibraryConnectionCheck.h"
#include "data/LibraryMigrations.h"
#include "data/TDM.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The one notification channel: tryReconnect subscribes to it, and onNotification ignores every
// other name.
const QString kChannel = QStringLiteral("ravelle_library");

}  // namespace

void TDM::openServer()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    if (!db.isValid() || !db.driver()) {
        openFailure_ = LibraryOpenFailure::CannotOpen;
        lastError_ = QStringLiteral("the PostgreSQL driver of Qt SQL is not installed");
        return;
    }
    const LibraryServer &server = *source_.server;
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setDatabaseName(server.database);
    // connect_timeout bounds each connection attempt to three seconds, so an unreachable server
    // does not stall the reconnect timer for long.
    db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=ravelle"));
    // The notification handler is connected once, here, on the connection's driver, rather than on
    // every reconnect.
    connect(db.driver(), &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource from, const QVariant &payload) {
                onNotification(name, payload, from == QSqlDriver::SelfSource);
            });
    tryReconnect();
    if (!connected_)
        reconnect_.start();
}

// Opens the connection, brings the tables up to date and listens; on success
// the library is loaded again and the station told it is back.
void TDM::tryReconnect()
{
    QSqlDatabase db = connection();
    // At the first opening clipBase_ is still null, so the flush, the reload and the reachability
    // signal are skipped.
    const bool wasOpenOnce = clipBase_ != nullptr;
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The server's message decides whether a failure is a refused login or an unreachable
        // server.
        openFailure_ = LoginWasRefused(message) ? LibraryOpenFailure::LoginRefused : LibraryOpenFailure::Unreachable;
        lastError_ = message;
        return;
    }
    QString error;
    const MigrationOutcome outcome = MigrateLibrary(db, error);
    if (outcome != MigrationOutcome::Done) {
        switch (outcome) {
        case MigrationOutcome::NewerSchema: openFailure_ = LibraryOpenFailure::NewerSchema; break;
        case MigrationOutcome::ForeignDatabase: openFailure_ = LibraryOpenFailure::Foreign; break;
        case MigrationOutcome::OldServer: openFailure_ = LibraryOpenFailure::OldServer; break;
        default: openFailure_ = LibraryOpenFailure::CannotOpen; break;
        }
        lastError_ = error;
        // A schema that cannot be brought up to date leaves the connection closed and connected_
        // false.
        db.close();
        return;
    }
    if (!db.driver()->subscribeToNotification(kChannel)) {
        openFailure_ = LibraryOpenFailure::CannotOpen;
        lastError_ = db.driver()->lastError().text();
        db.close();
        return;
    }
    openFailure_ = LibraryOpenFailure::None;
    connected_ = true;
    reconnect_.stop();
    watch_.start();
    if (wasOpenOnce) {
        flushLocalCopy();
        loadLibrary();
        emit reachabilityChanged(true);
    }
}

void TDM::checkConnection()
{
    if (!source_.server || !connected_)
        return;
    QSqlQuery probe(connection());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return;
    // The server answered with an error of its own (a failed transaction
    // waiting for its rollback): it is there. A lost connection has no
    // code, or one of the connection classes.
    const QString code = probe.lastError().nativeErrorCode();
    // PostgreSQL error classes 08 (connection exception) and 57P (operator intervention) mean the
    // connection itself is gone. For example, a code of 25P02 returns here and leaves the station
    // on line.
    if (!code.isEmpty() && !code.startsWith(QLatin1String("08")) && !code.startsWith(QLatin1String("57P")))
        return;
    // Releases the probe statement before goOffline closes the connection.
    probe = QSqlQuery();
    goOffline();
}

void TDM::goOffline()
{
    connected_ = false;
    openFailure_ = LibraryOpenFailure::Unreachable;
    // Later operations report Unreachable until the server is back.
    refusal_ = LibraryRefusal::Unreachable;
    lastError_ = QStringLiteral("the clip library server cannot be reached");
    watch_.stop();
    connection().close();
    reconnect_.start();
    emit reachabilityChanged(false);
}

void TDM::onNotification(const QString &name, const QVariant &payload, bool fromSelf)
{
    if (name != kChannel || fromSelf)
        return;
    // The payload is colon-separated. For example, "cliplib:row:42" queues clip 42, while
    // "cliplib" alone asks for a full refresh. Missing parts read as empty strings.
    const QStringList parts = payload.toString().split(QLatin1Char(':'));
    const QString table = parts.value(0);
    if (table == QLatin1String("cliplib")) {
        if (parts.value(1) == QLatin1String("row"))
            changedClips_.push_back(parts.value(2).toInt());
        else
            clipSetChanged_ = true;
    } else if (table == QLatin1String("cliptypes")) {
        typesChanged_ = true;
    } else if (table == QLatin1String("operator")) {
        accountsChanged_ = true;
    }
    // The timer is only started when it is idle, so a burst of notifications is applied together
    // in one applyNotifications call.
    if (!notified_.isActive())
        notified_.start();
}

void TDM::applyNotifications()
{
    // While off line the flags stay set and are applied on a later call.
    if (!connected_)
        return;
    // A full refresh makes the per-row refreshes redundant. Without an open ClipBase, only the
    // listed rows are refreshed.
    if (clipSetChanged_ && clipBase_->isOpen()) {
        if (!clipBase_->refresh())
            lastError_ = clipBase_->lastError();
    } else {
        for (int id : changedClips_)
            clipBase_->refreshClip(id);
    }
    clipSetChanged_ = false;
    changedClips_.clear();
    if (typesChanged_) {
        typesChanged_ = false;
        ClipTypes = LoadClipTypes();
        emit clipTypesChanged();
    }
    if (accountsChanged_) {
        accountsChanged_ = false;
        emit accountsChanged();
    }
}
