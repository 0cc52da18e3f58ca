#include "ServerFixture.h"

#include "data/LibraryImport.h"
#include "data/OperatorAccounts.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// An embedded library as a station has it: types, clips (one name with
// quotes and %), two channels' playlists, an entry of a deleted clip, accounts.
QString makeEmbeddedLibrary(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    TDM dm(file);
    EXPECT_TRUE(dm.connected());
    dm.ClipTypeCommand(0, QStringLiteral("News"));
    dm.ClipTypeCommand(0, QStringLiteral("Drama"));
    std::vector<int> ids;
    for (const QString &name : {QStringLiteral("It's \"100%\" news"), QStringLiteral("Drama 1"), QStringLiteral("Gone")}) {
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = QStringLiteral("News");
        clip.FileName = QStringLiteral("/media/") + name;
        clip.PaiHang = 3;
        ids.push_back(dm.InsertClip(clip).value_or(-1));
    }
    EXPECT_TRUE(dm.SaveManualList(0, {{ids[1], 1}, {ids[0], 0}, {ids[2], 0}}));
    EXPECT_TRUE(dm.SaveManualList(1, {{ids[0], 2}}));
    EXPECT_TRUE(dm.DeleteClip(ids[2]));
    OperatorAccounts accounts(dm);
    EXPECT_TRUE(accounts.add(QStringLiteral("admin"), QStringLiteral("s3cret"), 1, QDateTime::currentDateTime()).ok);
    EXPECT_TRUE(dm.SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    return file;
}

QStringList namesOf(const std::optional<std::vector<ManualListRow>> &rows)
{
    QStringList names;
    for (const ManualListRow &row : rows.value_or(std::vector<ManualListRow>{}))
        names << row.clip.ClipName;
    return names;
}

}  // namespace

TEST_F(ServerFixture, ImportCopiesAnEmbeddedLibraryOnceInOneTransaction)
{
    QTemporaryDir dir;
    const QString file = makeEmbeddedLibrary(dir);
    const QString hash = [&] {
        TDM embedded(file);
        QSqlQuery q(embedded.connection());
        return q.exec(QStringLiteral("SELECT PassWord FROM Operator")) && q.next() ? q.value(0).toString() : QString();
    }();

    auto a = station(QStringLiteral("station-a"));
    ASSERT_TRUE(a->connected());
    const LibraryImportReport first = ImportEmbeddedLibrary(file, *a);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.clipsAdded, 2);
    EXPECT_EQ(first.typesAdded, 2);
    EXPECT_EQ(first.accountsAdded, 1);
    EXPECT_EQ(first.listEntriesAdded, 3);

    EXPECT_EQ(namesOf(a->ManualListRows(0)), (QStringList{QStringLiteral("Drama 1"), QStringLiteral("It's \"100%\" news")}));
    EXPECT_EQ(namesOf(a->ManualListRows(1)), QStringList{QStringLiteral("It's \"100%\" news")});
    EXPECT_EQ(a->LoadClipTypes(), (QStringList{QStringLiteral("News"), QStringLiteral("Drama")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PassWord FROM Operator")).toString(), hash) << "the hash as it was";
    int rights = -1;
    EXPECT_TRUE(a->CheckLogin(QStringLiteral("ADMIN"), QStringLiteral("s3cret"), rights));
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(PaiHang) FROM ClipLib")).toInt(), 6);

    const LibraryImportReport second = ImportEmbeddedLibrary(file, *a);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.clipsAdded + second.typesAdded + second.accountsAdded + second.listEntriesAdded, 0);
    EXPECT_EQ(second.clipsPresent, 2);
    EXPECT_TRUE(second.listsPresent);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ListClip")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Operator")).toInt(), 1);
}

// A failure part way leaves the server as it was: nothing half imported.
TEST_F(ServerFixture, AFailedImportLeavesTheServerAsItWas)
{
    QTemporaryDir dir;
    const QString file = makeEmbeddedLibrary(dir);
    auto a = station();
    ASSERT_TRUE(a->connected());
    exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                        "RAISE EXCEPTION 'refused'; END $$"));
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Operator FOR EACH ROW EXECUTE FUNCTION refuse()"));
    const LibraryImportReport report = ImportEmbeddedLibrary(file, *a);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.error.contains(QStringLiteral("refused"))) << report.error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipTypes")).toInt(), 0);
    EXPECT_TRUE(a->connected());
}

TEST_F(ServerFixture, TheImportCommandNamesWhatItAdded)
{
    QTemporaryDir dir;
    const QString file = makeEmbeddedLibrary(dir);
    QTemporaryDir system;
    auto run = [&](const QStringList &arguments, QString &output) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RAVELLE_SYSDIR"), system.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(RAVELLE_LIBRARY), arguments);
        EXPECT_TRUE(tool.waitForFinished(30000));
        output = QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitCode();
    };
    QString output;
    const QStringList import{QStringLiteral("import"), file, QStringLiteral("--database"), LibraryAddressText(server)};
    EXPECT_EQ(run(import, output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("clips added 2"))) << output.toStdString();
    EXPECT_EQ(run(import, output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("clips added 0, already there 2"))) << output.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT Station) FROM ListClip")).toInt(), 1);

    EXPECT_EQ(run({QStringLiteral("import"), file, QStringLiteral("--database"),
                   QStringLiteral("postgresql://u:pw@127.0.0.1/x")}, output), 2);
    EXPECT_TRUE(output.contains(QStringLiteral("password"))) << output.toStdString();
}
