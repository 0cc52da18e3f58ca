/*
 * Sets up, for each test, a database of its own on the PostgreSQL test server named by
 * RAVELLE_TEST_PG_URL, and drops it again afterwards. SetUp takes the superuser address from that
 * URL, copies it into `server` under a new random name, and creates that database through a
 * short-lived admin connection. Tests then reach the database in two ways: through station data
 * modules, or through cached plain Qt connections whose names are kept in connections_, which
 * TearDown releases before the forced DROP. serverControl stops and starts the whole cluster
 * through pg_ctl, and reopenRaw must follow a restart so the cached connection opens a new
 * session.
 */
#pragma once

#include "data/LibraryLocation.h"
#include "data/TDM.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

// A fresh database on the throw-away PostgreSQL server that scripts/test.sh
// starts (RAVELLE_TEST_PG_URL), dropped after the test.
class ServerFixture : public ::testing::Test {
protected:
    // Copy of `admin` with only the database name replaced by the random test name, so host, port
    // and user stay the same.
    LibraryServer server;       // the test's own database
    LibraryServer admin;        // the cluster's superuser on database postgres

    void SetUp() override
    {
        const QString url = qEnvironmentVariable("RAVELLE_TEST_PG_URL");
        if (url.isEmpty())
            GTEST_SKIP() << "RAVELLE_TEST_PG_URL is not set: run the tests through scripts/test.sh";
        const LibraryAddress address = ParseLibraryAddress(url);
        ASSERT_TRUE(address.server.has_value()) << url.toStdString();
        admin = *address.server;
        server = admin;
        // 64 random bits written as 16 zero-padded lowercase hex digits, e.g. 0x1f gives
        // "t_000000000000001f". The letter prefix keeps the name a valid unquoted SQL identifier
        // and is the mark TearDown checks.
        server.database = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        ASSERT_TRUE(adminExec(QStringLiteral("CREATE DATABASE %1").arg(server.database)));
    }

    void TearDown() override
    {
        // A skipped or failed SetUp leaves no "t_" name here, so nothing is dropped, and above all
        // never the admin database.
        if (!server.database.startsWith(QStringLiteral("t_")))
            return;
        // Releases every Qt connection raw() registered, so none outlives the test. WITH (FORCE)
        // then ends any other session still open on the database, which would otherwise block the
        // DROP.
        for (const QString &name : connections_)
            QSqlDatabase::removeDatabase(name);
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.database));
    }

    // A data module of station `station` over the test's database.
    std::unique_ptr<TDM> station(const QString &id = QStringLiteral("station-a"))
    {
        LibrarySource source;
        source.server = server;
        source.stationId = id;
        return std::make_unique<TDM>(source);
    }

    // A plain connection to the test's database (or another), as an outside tool would have.
    QSqlDatabase raw(const QString &database = QString())
    {
        // Connections are cached per database under "raw-<database>", so repeated scalar() and
        // exec() calls share one session. They use the test server's host, port and user.
        const QString name = QStringLiteral("raw-%1").arg(database.isEmpty() ? server.database : database);
        if (connections_.contains(name))
            return QSqlDatabase::database(name);
        connections_ << name;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(database.isEmpty() ? server.database : database);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }

    QVariant scalar(const QString &statement)
    {
        QSqlQuery query(raw());
        // A failed statement or an empty result gives an invalid QVariant, which callers' toInt()
        // reads as 0 and toString() as an empty string.
        if (!query.exec(statement) || !query.next())
            return QVariant();
        return query.value(0);
    }

    bool exec(const QString &statement)
    {
        QSqlQuery query(raw());
        const bool ok = query.exec(statement);
        EXPECT_TRUE(ok) << statement.toStdString() << ": " << query.lastError().text().toStdString();
        return ok;
    }

    // Stops or starts the whole test server (pg_ctl), as its owner.
    bool serverControl(const QString &action)
    {
        const QString bin = qEnvironmentVariable("RAVELLE_TEST_PG_BIN");
        const QString data = qEnvironmentVariable("RAVELLE_TEST_PG_DATA");
        const QString owner = qEnvironmentVariable("RAVELLE_TEST_PG_OWNER");
        // Without the binary and data directories there is nothing to run, and the caller's ASSERT
        // fails on the false.
        if (bin.isEmpty() || data.isEmpty())
            return false;
        // -w waits until the server is really down or up, -m fast ends open sessions on stop, and
        // -l puts the server log beside the data directory.
        QStringList command{bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-w"),
                            QStringLiteral("-l"), data + QStringLiteral("/../server.log"), QStringLiteral("-m"),
                            QStringLiteral("fast"), action};
        // When an owner is given, pg_ctl runs as that account through runuser, since PostgreSQL
        // refuses to run its data directory as another user.
        if (!owner.isEmpty())
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), owner, QStringLiteral("--")} + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // takeFirst splits the program (pg_ctl or runuser) from its arguments. The whole call
        // waits at most 60 s and counts only a normal exit with code 0.
        process.start(command.takeFirst(), command);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The plain connection again, after the server was restarted.
    void reopenRaw()
    {
        // The cached session died with the server, so it must be closed and opened again before
        // scalar() or exec() can use it.
        QSqlDatabase db = raw();
        db.close();
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

private:
    bool adminExec(const QString &statement)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            db.setHostName(admin.host);
            db.setPort(admin.port);
            db.setUserName(admin.user);
            db.setDatabaseName(admin.database);
            if (db.open()) {
                QSqlQuery query(db);
                ok = query.exec(statement);
                EXPECT_TRUE(ok) << query.lastError().text().toStdString();
            } else {
                ADD_FAILURE() << db.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return ok;
    }

    // Names of the connections raw() has added, in order, without duplicates.
    QStringList connections_;
};
