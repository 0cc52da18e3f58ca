#include "LibraryFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// A library as the station wrote it before clips had loudness columns: the
// tables of step 1 and the station identities and row versions of step 2.
void writeOldLibrary(const QString &file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-library"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char *statement : {
                 "CREATE TABLE ClipLib (ClipID INTEGER PRIMARY KEY AUTOINCREMENT, ClipName TEXT, CN_PY TEXT, "
                 "CN_Len INTEGER DEFAULT 0, ClipType TEXT, Volume INTEGER DEFAULT 50, Singer_Role TEXT, SR_PY TEXT, "
                 "FileName TEXT, ClipOsd TEXT, Duration INTEGER DEFAULT 0, TotalFrame INTEGER DEFAULT 0, Videofmt TEXT, "
                 "PaiHang INTEGER DEFAULT 0, Balance INTEGER DEFAULT 2)",
                 "CREATE TABLE ClipTypes (ClipType TEXT)",
                 "CREATE TABLE ListClip (ListID INTEGER PRIMARY KEY AUTOINCREMENT, ClipID INTEGER, PlayerID INTEGER, "
                 "IconStates INTEGER DEFAULT 0)",
                 "CREATE TABLE Operator (UserName TEXT, PassWord TEXT, Name TEXT, Popedom INTEGER DEFAULT 0, "
                 "CreateDate TEXT, isAuto INTEGER DEFAULT 0)",
                 "ALTER TABLE ClipLib ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0",
                 "ALTER TABLE ListClip ADD COLUMN Station TEXT NOT NULL DEFAULT ''",
                 "CREATE TABLE LibrarySchema (Version INTEGER NOT NULL)",
                 "INSERT INTO LibrarySchema VALUES (2)",
                 "INSERT INTO ClipTypes VALUES ('News')",
                 "INSERT INTO ClipLib (ClipName, ClipType, Volume, FileName, Duration, PaiHang, Balance, RowVersion) "
                 "VALUES ('Morning', 'News', 70, '/clips/morning.mpg', 1800, 4, 1, 3)",
                 "INSERT INTO ClipLib (ClipName, ClipType, FileName, Duration) VALUES ('Advert', 'News', '/clips/ad.mpg', 30)",
                 "INSERT INTO ListClip (ClipID, PlayerID, IconStates) VALUES (2, 0, 1)",
                 "INSERT INTO Operator (UserName, Popedom) VALUES ('admin', 1)",
             })
            ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << statement;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old-library"));
}

ClipLoudness measured(std::optional<double> integrated, std::optional<double> range, std::optional<double> peak, int notes)
{
    ClipLoudness l;
    l.measured = true;
    l.integrated = integrated;
    l.range = range;
    l.truePeak = peak;
    l.notes = notes;
    return l;
}

}  // namespace

TEST(LoudnessColumns, AnOlderLibraryKeepsEveryRowAndGainsTheColumns)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    writeOldLibrary(file);
    for (int opening = 0; opening < 2; ++opening) {  // the second opening finds the columns there
        TDM dm(file);
        ASSERT_TRUE(dm.connected()) << dm.lastError().toStdString();
        const std::optional<std::vector<TDM::ClipFile>> waiting = dm.ClipFiles(false);
        ASSERT_TRUE(waiting);
        ASSERT_EQ(waiting->size(), opening == 0 ? 2u : 1u);
        if (opening == 0) {
            EXPECT_EQ(waiting->at(0).FileName, QStringLiteral("/clips/morning.mpg"));
            EXPECT_FALSE(waiting->at(0).loudness.measured);
            ASSERT_TRUE(dm.SetClipLoudness(waiting->at(0).ClipID, waiting->at(0).FileName, measured(-18.5, 6.2, -1.1, 0)));
        }
        const std::optional<std::vector<ManualListRow>> list = dm.ManualListRows(0);
        ASSERT_TRUE(list && list->size() == 1);
        EXPECT_EQ(list->at(0).clip.ClipName, QStringLiteral("Advert"));
        EXPECT_EQ(list->at(0).IconStates, 1);
        EXPECT_EQ(dm.LoadClipTypes(), QStringList{QStringLiteral("News")});
        dm.ClipBase().setTypeFilter(QString());
        ASSERT_EQ(dm.ClipBase().rowCount(), 2);
        ASSERT_TRUE(dm.ClipBase().locate(1));
        const ClipRecord morning = dm.ClipBase().currentClip();
        EXPECT_EQ(morning.Volume, 70);
        EXPECT_EQ(morning.Duration, 1800);
        EXPECT_EQ(morning.PaiHang, 4);
        EXPECT_EQ(morning.Balance, 1);
        EXPECT_EQ(morning.RowVersion, 3) << "a measurement is no edit";
        EXPECT_EQ(morning.loudness, measured(-18.5, 6.2, -1.1, 0));
    }
}

TEST_F(LibraryFixture, LoudnessGoesWithTheClipAndAMissingFigureStaysMissing)
{
    ClipRecord clip;
    clip.ClipName = QStringLiteral("Quiet");
    clip.FileName = QStringLiteral("/clips/quiet.mpg");
    clip.loudness = measured(std::nullopt, std::nullopt, -45.0, ClipLoudness::TooShort | ClipLoudness::FirstTrackOnly);
    const std::optional<int> id = dm->InsertClip(clip);
    ASSERT_TRUE(id);
    clip.ClipID = *id;
    const int unmeasured = addClip(QStringLiteral("New"), QStringLiteral("News"));

    std::optional<std::vector<TDM::ClipFile>> known = dm->ClipFiles(true);
    ASSERT_TRUE(known && known->size() == 1);
    EXPECT_EQ(known->at(0).loudness, clip.loudness);
    std::optional<std::vector<TDM::ClipFile>> waiting = dm->ClipFiles(false);
    ASSERT_TRUE(waiting && waiting->size() == 1);
    EXPECT_EQ(waiting->at(0).ClipID, unmeasured);

    // Re-pointing a clip to another file takes the new file's measurement with it.
    clip.FileName = QStringLiteral("/clips/louder.mpg");
    clip.loudness = measured(-12.0, 3.0, 0.4, 0);
    ASSERT_TRUE(dm->UpdateClip(clip));
    known = dm->ClipFiles(true);
    ASSERT_TRUE(known && known->size() == 1);
    EXPECT_EQ(known->at(0).loudness, clip.loudness);
    EXPECT_EQ(known->at(0).FileName, clip.FileName);

    // An edit read before the clip was measured keeps the measurement of the
    // same file; re-pointed without one, the clip waits to be measured again.
    ++clip.RowVersion;
    const ClipLoudness stored = clip.loudness;
    clip.loudness = ClipLoudness{};
    clip.ClipOsd = QStringLiteral("caption");
    ASSERT_TRUE(dm->UpdateClip(clip)) << dm->lastError().toStdString();
    known = dm->ClipFiles(true);
    ASSERT_TRUE(known && known->size() == 1);
    EXPECT_EQ(known->at(0).loudness, stored);
    ++clip.RowVersion;
    clip.FileName = QStringLiteral("/clips/unknown.mpg");
    ASSERT_TRUE(dm->UpdateClip(clip)) << dm->lastError().toStdString();
    known = dm->ClipFiles(true);
    EXPECT_TRUE(known && known->empty());
}
