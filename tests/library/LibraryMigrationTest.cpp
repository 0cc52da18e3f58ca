#include "ServerFixture.h"

#include "data/LibraryConnectionCheck.h"
#include "data/LibraryMigrations.h"

#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList names;
    const QSqlRecord record = db.record(table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toLower();
    return names;
}

}  // namespace

// A library file of an older station, made before the numbered steps: its
// rows stay, it gains the new columns, and a second opening changes nothing.
TEST(LibraryMigration, UpgradesAnOlderFileInPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char *statement : {
                 "CREATE TABLE ClipLib (ClipID INTEGER PRIMARY KEY AUTOINCREMENT, ClipName TEXT, CN_PY TEXT, CN_Len INTEGER "
                 "DEFAULT 0, ClipType TEXT, Volume INTEGER DEFAULT 50, Singer_Role TEXT, SR_PY TEXT, FileName TEXT, ClipOsd "
                 "TEXT, Duration INTEGER DEFAULT 0, TotalFrame INTEGER DEFAULT 0, Videofmt TEXT, PaiHang INTEGER DEFAULT 0, "
                 "Balance INTEGER DEFAULT 2)",
                 "CREATE TABLE ListClip (ListID INTEGER PRIMARY KEY AUTOINCREMENT, ClipID INTEGER, PlayerID INTEGER, "
                 "IconStates INTEGER DEFAULT 0)",
                 "INSERT INTO ClipLib (ClipName, ClipType, PaiHang) VALUES ('Old news', 'News', 7)",
                 "INSERT INTO ListClip (ClipID, PlayerID) VALUES (1, 0)"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    for (int opening = 0; opening < 2; ++opening) {
        TDM dm(file);
        ASSERT_TRUE(dm.connected()) << dm.lastError().toStdString();
        QSqlDatabase db = dm.connection();
        QString error;
        EXPECT_EQ(SchemaVersionOf(db, error), LatestSchemaVersion());
        for (const char *column : {"rowversion", "loudness", "loudnessrange", "truepeak", "loudnessnotes"})
            EXPECT_TRUE(columnsOf(db, QStringLiteral("ClipLib")).contains(QLatin1String(column))) << column;
        ASSERT_EQ(dm.ClipBase().rowCount(), 1);
        EXPECT_EQ(dm.ClipBase().clipAt(0).PaiHang, 7);
        const auto list = dm.ManualListRows(0);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->size(), 1u) << "the station's own list, from before stations had identities";
        for (const char *table : {"ClipTypes", "Operator"})
            EXPECT_FALSE(columnsOf(db, QLatin1String(table)).isEmpty()) << table;
    }
}

TEST(LibraryMigration, LeavesAFileOfANewerProgramAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    {
        TDM dm(file);
        ASSERT_TRUE(dm.connected());
        QSqlQuery q(dm.connection());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE LibrarySchema SET Version = %1").arg(LatestSchemaVersion() + 1)));
    }
    TDM dm(file);
    EXPECT_FALSE(dm.connected());
    EXPECT_EQ(dm.openFailure(), LibraryOpenFailure::NewerSchema);
    EXPECT_TRUE(dm.lastError().contains(QString::number(LatestSchemaVersion() + 1))) << dm.lastError().toStdString();
}

TEST_F(ServerFixture, MakesTheTablesOnAnEmptyServerDatabaseOnce)
{
    auto a = station();
    ASSERT_TRUE(a->connected()) << a->lastError().toStdString();
    auto b = station(QStringLiteral("station-b"));
    ASSERT_TRUE(b->connected()) << b->lastError().toStdString();
    for (const char *table : {"ClipLib", "ClipTypes", "ListClip", "Operator"})
        EXPECT_FALSE(columnsOf(raw(), QString::fromLatin1(table).toLower()).isEmpty()) << table;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LibrarySchema")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM LibrarySchema")).toInt(), LatestSchemaVersion());
}

// A server library of the step before the loudness columns: its rows stay,
// it gains the columns, and its clips wait to be measured.
TEST_F(ServerFixture, UpgradesALibraryOfTheStepBeforeInPlace)
{
    {
        auto first = station();
        ASSERT_TRUE(first->connected()) << first->lastError().toStdString();
    }
    exec(QStringLiteral("ALTER TABLE ClipLib DROP COLUMN Loudness, DROP COLUMN LoudnessRange, DROP COLUMN TruePeak, "
                        "DROP COLUMN LoudnessNotes"));
    exec(QStringLiteral("UPDATE LibrarySchema SET Version = %1").arg(LatestSchemaVersion() - 1));
    exec(QStringLiteral("INSERT INTO ClipLib (ClipName, ClipType, FileName, PaiHang, RowVersion) "
                        "VALUES ('Old news', 'News', '/media/old.mpg', 7, 2)"));

    auto upgraded = station();
    ASSERT_TRUE(upgraded->connected()) << upgraded->lastError().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM LibrarySchema")).toInt(), LatestSchemaVersion());
    for (const char *column : {"loudness", "loudnessrange", "truepeak", "loudnessnotes"})
        EXPECT_TRUE(columnsOf(raw(), QStringLiteral("cliplib")).contains(QLatin1String(column))) << column;
    ASSERT_EQ(upgraded->ClipBase().rowCount(), 1);
    const ClipRecord old = upgraded->ClipBase().clipAt(0);
    EXPECT_EQ(old.ClipName, QStringLiteral("Old news"));
    EXPECT_EQ(old.PaiHang, 7);
    EXPECT_EQ(old.RowVersion, 2);
    EXPECT_FALSE(old.loudness.measured);
    const auto waiting = upgraded->ClipFiles(false);
    ASSERT_TRUE(waiting && waiting->size() == 1);
    EXPECT_EQ(waiting->at(0).FileName, QStringLiteral("/media/old.mpg"));
}

TEST_F(ServerFixture, RefusesWhatItMustNotWriteInto)
{
    // A schema made by a newer program: the rows there stay as they are.
    {
        auto first = station();
        ASSERT_TRUE(first->connected());
        ClipRecord clip;
        clip.ClipName = QStringLiteral("kept");
        ASSERT_TRUE(first->InsertClip(clip));
    }
    exec(QStringLiteral("UPDATE LibrarySchema SET Version = %1").arg(LatestSchemaVersion() + 1));
    auto newer = station();
    EXPECT_FALSE(newer->connected());
    EXPECT_EQ(newer->openFailure(), LibraryOpenFailure::NewerSchema);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 1);
    EXPECT_FALSE(newer->InsertClip(ClipRecord{}).has_value());
    EXPECT_EQ(newer->lastRefusal(), LibraryRefusal::Unreachable);
    newer.reset();

    // A database of another application.
    exec(QStringLiteral("DROP TABLE ClipLib, ClipTypes, ListClip, Operator, PlaysCounted, LibrarySchema CASCADE"));
    exec(QStringLiteral("CREATE TABLE orders (id int)"));
    auto foreign = station();
    EXPECT_FALSE(foreign->connected());
    EXPECT_EQ(foreign->openFailure(), LibraryOpenFailure::Foreign);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")).toInt(), 1);
}

TEST_F(ServerFixture, TellsARefusedLoginFromAnAbsentServer)
{
    exec(QStringLiteral("CREATE ROLE stranger LOGIN PASSWORD 'not-in-any-pgpass'"));
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    LibrarySource refused;
    refused.server = server;
    refused.server->user = QStringLiteral("stranger");
    TDM login(refused);
    EXPECT_FALSE(login.connected());
    EXPECT_EQ(login.openFailure(), LibraryOpenFailure::LoginRefused) << login.lastError().toStdString();

    LibrarySource absent;
    absent.server = server;
    absent.server->port = 1;  // nothing listens there
    TDM away(absent);
    EXPECT_FALSE(away.connected());
    EXPECT_EQ(away.openFailure(), LibraryOpenFailure::Unreachable) << away.lastError().toStdString();
    qunsetenv("PGPASSFILE");
}

// The parameters dialog's trial connection: what it finds, writing nothing.
TEST_F(ServerFixture, ATrialConnectionTellsWhatTheServerHolds)
{
    const QString address = LibraryAddressText(server);
    EXPECT_EQ(CheckLibraryServer(address).outcome, LibraryCheck::WillBeMade);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")).toInt(), 0)
        << "the trial wrote nothing";
    {
        auto made = station();
        ASSERT_TRUE(made->connected());
    }
    EXPECT_EQ(CheckLibraryServer(address).outcome, LibraryCheck::Usable);
    exec(QStringLiteral("UPDATE LibrarySchema SET Version = %1").arg(LatestSchemaVersion() + 1));
    EXPECT_EQ(CheckLibraryServer(address).outcome, LibraryCheck::NewerSchema);

    const LibraryCheckResult missing = CheckLibraryServer(address + QStringLiteral("_missing"));
    EXPECT_NE(missing.outcome, LibraryCheck::Usable);
    EXPECT_FALSE(missing.detail.isEmpty());
}
