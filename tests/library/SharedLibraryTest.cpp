/*
 * Drives station data modules (TDM) against the fixture's database, and in some tests against a
 * local file too, through inserts, edits, deletes, loudness measurements, play counts and manual
 * playlists. Results are checked through the same module or directly in SQL through scalar().
 * Tests with two stations show that each refuses what the other's changes make stale. They also
 * show that each grid follows the other's changes: QTest::qWaitFor runs the event loop for up to
 * 2000 ms while it polls the second station. The file-backed module is checked with the same
 * assertions as the shared one wherever a loop runs over both.
 */
#include "ServerFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// All clips get the same type and duration, and by default the same file, so names alone tell them
// apart.
ClipRecord clipNamed(const QString &name, const QString &file = QStringLiteral("/media/a.mpg"))
{
    ClipRecord clip;
    clip.ClipName = name;
    clip.ClipType = QStringLiteral("News");
    clip.FileName = file;
    clip.Duration = 30;
    return clip;
}

bool gridHolds(TDM &dm, const QString &name)
{
    // Linear scan of the grid's rows by exact name; the grid is only what the station has loaded,
    // not a fresh query.
    for (int row = 0; row < dm.ClipBase().rowCount(); ++row) {
        if (dm.ClipBase().clipAt(row).ClipName == name)
            return true;
    }
    return false;
}

ClipRecord readBack(TDM &dm, int id)
{
    // Refreshing first makes the record reflect changes made by the other station or by a save
    // just done, including its current RowVersion. When locate() reports false, a default
    // ClipRecord comes back, so later field checks fail rather than read a stale row.
    dm.ClipBase().refresh();
    return dm.ClipBase().locate(id) ? dm.ClipBase().currentClip() : ClipRecord();
}

}  // namespace

// Names and paths are bound, never spliced: they come back exactly, on the server and in the file.
TEST_F(ServerFixture, NamesAndPathsAreStoredExactly)
{
    // Quotes, a statement terminator, percent and backslash and underscore (LIKE wildcards),
    // non-Latin letters, and a 1000-character name and a path of over 900 characters.
    const QString texts[] = {
        QStringLiteral("It's \"50%\" off; DROP TABLE ClipLib; --"),
        QStringLiteral("100% \\ _ %% 节目'"),
        QString(1000, QChar(u'名')),
        QStringLiteral("/media/o'brien/%d \"quoted\"/") + QString(900, QLatin1Char('x')) + QStringLiteral(".mpg"),
    };
    QTemporaryDir dir;
    auto shared = station();
    ASSERT_TRUE(shared->connected()) << shared->lastError().toStdString();
    TDM file(dir.filePath(QStringLiteral("ClipBaseM.dat")));
    for (TDM *dm : {shared.get(), &file}) {
        for (const QString &text : texts) {
            ClipRecord clip = clipNamed(text, text);
            clip.ClipOsd = text;
            clip.Singer_Role = text;
            const std::optional<int> id = dm->InsertClip(clip);
            ASSERT_TRUE(id.has_value()) << dm->lastError().toStdString();
            const ClipRecord back = readBack(*dm, *id);
            EXPECT_EQ(back.ClipName, text);
            EXPECT_EQ(back.FileName, text);
            EXPECT_EQ(back.ClipOsd, text);
            EXPECT_EQ(back.Singer_Role, text);
            // The name is looked up in upper case, so existence checks ignore letter case.
            EXPECT_TRUE(dm->ClipNameExists(text.toUpper()));
        }
        // "100%" is a prefix of one stored name, so a pattern or prefix match would wrongly report
        // it.
        EXPECT_FALSE(dm->ClipNameExists(QStringLiteral("100%"))) << "% is a character, not a pattern";
    }
}

TEST_F(ServerFixture, ClipNamesAreUniqueWhateverTheLetterCase)
{
    auto a = station();
    auto b = station(QStringLiteral("station-b"));
    ASSERT_TRUE(a->connected() && b->connected());
    ASSERT_TRUE(a->InsertClip(clipNamed(QStringLiteral("Evening News"))));
    EXPECT_FALSE(b->InsertClip(clipNamed(QStringLiteral("EVENING news"))).has_value());
    EXPECT_EQ(b->lastRefusal(), LibraryRefusal::DuplicateName);
    // Only letter case is folded: a trailing space makes a name different.
    EXPECT_TRUE(b->InsertClip(clipNamed(QStringLiteral("Evening News "))).has_value()) << "trailing spaces make another name";

    // Renaming onto a taken name is refused the same way.
    const std::optional<int> other = b->InsertClip(clipNamed(QStringLiteral("Weather")));
    ASSERT_TRUE(other);
    ClipRecord renamed = readBack(*b, *other);
    renamed.ClipName = QStringLiteral("evening news");
    EXPECT_FALSE(b->UpdateClip(renamed));
    EXPECT_EQ(b->lastRefusal(), LibraryRefusal::DuplicateName);
    // Evening News, "Evening News " and Weather; the refused insert and the refused rename add no
    // row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 3);
}

// Two operators edit the same clip: the second save is refused, not written over the first.
TEST_F(ServerFixture, AStaleEditIsRefused)
{
    auto a = station();
    auto b = station(QStringLiteral("station-b"));
    const std::optional<int> id = a->InsertClip(clipNamed(QStringLiteral("Drama")));
    ASSERT_TRUE(id);
    // Both copies carry the same row version; B's save below advances it, so A's copy becomes
    // stale.
    ClipRecord seenByA = readBack(*a, *id);
    ClipRecord seenByB = readBack(*b, *id);

    seenByB.ClipOsd = QStringLiteral("B's caption");
    ASSERT_TRUE(b->UpdateClip(seenByB)) << b->lastError().toStdString();
    seenByA.ClipOsd = QStringLiteral("A's caption");
    EXPECT_FALSE(a->UpdateClip(seenByA));
    EXPECT_EQ(a->lastRefusal(), LibraryRefusal::ChangedElsewhere);
    // A's refused save left B's text in place.
    EXPECT_EQ(readBack(*a, *id).ClipOsd, QStringLiteral("B's caption"));

    // Read again, the edit goes through; a deleted clip refuses it too.
    ClipRecord fresh = readBack(*a, *id);
    fresh.ClipOsd = QStringLiteral("A's caption");
    EXPECT_TRUE(a->UpdateClip(fresh)) << a->lastError().toStdString();
    // This copy is current, but B then deletes the row, so the save has no row to match and is
    // refused like a stale one.
    const ClipRecord beforeDelete = readBack(*a, *id);
    ASSERT_TRUE(b->DeleteClip(*id));
    EXPECT_FALSE(a->UpdateClip(beforeDelete));
    EXPECT_EQ(a->lastRefusal(), LibraryRefusal::ChangedElsewhere);
}

// The background measurement of a clip, on the server and in the file: it
// raises no row version, so an operator's save of the clip read before it
// goes through and keeps it; it fills only a clip still unmeasured and still
// on the file measured; and it reaches the other station's grid.
TEST_F(ServerFixture, AMeasurementIsNoEdit)
{
    ClipLoudness measurement;
    measurement.measured = true;
    measurement.integrated = -31.25;
    measurement.range = 5.5;
    measurement.truePeak = -9.75;
    QTemporaryDir dir;
    auto shared = station();
    auto other = station(QStringLiteral("station-b"));
    ASSERT_TRUE(shared->connected()) << shared->lastError().toStdString();
    TDM file(dir.filePath(QStringLiteral("ClipBaseM.dat")));
    for (TDM *dm : {shared.get(), &file}) {
        // `moved` is later pointed at another file, to show that a measurement of its old file is
        // rejected.
        const std::optional<int> id = dm->InsertClip(clipNamed(QStringLiteral("Advert"), QStringLiteral("/media/ad.mpg")));
        const std::optional<int> moved = dm->InsertClip(clipNamed(QStringLiteral("Trailer"), QStringLiteral("/media/t1.mpg")));
        ASSERT_TRUE(id && moved) << dm->lastError().toStdString();
        ClipRecord held = readBack(*dm, *id);
        ASSERT_TRUE(dm->SetClipLoudness(*id, QStringLiteral("/media/ad.mpg"), measurement)) << dm->lastError().toStdString();
        // Storing a measurement must leave RowVersion unchanged, so `held`, read before it, is
        // still current for the save below.
        EXPECT_EQ(readBack(*dm, *id).RowVersion, held.RowVersion);
        if (dm == shared.get()) {
            // Only the shared module has a second station to watch; the file module has none.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const int row = other->ClipBase().model()->rowOfClip(*id);
                    return row >= 0 && other->ClipBase().clipAt(row).loudness == measurement;
                },
                2000));
        }
        held.ClipOsd = QStringLiteral("caption typed meanwhile");
        ASSERT_TRUE(dm->UpdateClip(held)) << dm->lastError().toStdString();
        // The save of `held` did not overwrite the measurement it never saw.
        EXPECT_EQ(readBack(*dm, *id).loudness, measurement);

        ClipLoudness again = measurement;
        again.integrated = -10.0;
        EXPECT_FALSE(dm->SetClipLoudness(*id, QStringLiteral("/media/ad.mpg"), again)) << "measured already";
        ClipRecord repointed = readBack(*dm, *moved);
        repointed.FileName = QStringLiteral("/media/t2.mpg");
        ASSERT_TRUE(dm->UpdateClip(repointed));
        // The clip now points at t2.mpg, so a measurement of t1.mpg no longer fits and is refused
        // as changed elsewhere.
        EXPECT_FALSE(dm->SetClipLoudness(*moved, QStringLiteral("/media/t1.mpg"), measurement)) << "measured the old file";
        EXPECT_EQ(dm->lastRefusal(), LibraryRefusal::ChangedElsewhere);
        EXPECT_EQ(readBack(*dm, *id).loudness, measurement);
        EXPECT_FALSE(readBack(*dm, *moved).loudness.measured);
    }
}

TEST_F(ServerFixture, PlayCountsOfSeveralStationsAddUp)
{
    auto a = station();
    auto b = station(QStringLiteral("station-b"));
    const std::optional<int> id = a->InsertClip(clipNamed(QStringLiteral("Song")));
    ASSERT_TRUE(id);
    ClipRecord held = readBack(*a, *id);
    // 40 plays on each of two stations must sum to 80 on the server, with no lost increments
    // between stations.
    for (int i = 0; i < 40; ++i) {
        a->AddRanking(*id);
        b->AddRanking(*id);
    }
    // Without WHERE this reads the only row in the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaiHang FROM ClipLib")).toInt(), 80);
    held.ClipOsd = QStringLiteral("edited while it played");
    EXPECT_TRUE(a->UpdateClip(held)) << "a play is not an edit";
}

TEST_F(ServerFixture, EachStationKeepsItsOwnManualPlaylists)
{
    auto a = station(QStringLiteral("station-a"));
    auto b = station(QStringLiteral("station-b"));
    const std::optional<int> x = a->InsertClip(clipNamed(QStringLiteral("X")));
    const std::optional<int> y = a->InsertClip(clipNamed(QStringLiteral("Y")));
    ASSERT_TRUE(x && y);
    // The second value of each pair comes back as the entry's IconStates, e.g. {y, 1} gives 1 at
    // index 1 of station-a's list.
    ASSERT_TRUE(a->SaveManualList(0, {{*x, 0}, {*y, 1}}));
    ASSERT_TRUE(b->SaveManualList(0, {{*y, 2}}));
    // Appends after station-b's Y. Station-a's list 0 is untouched, so each station's list holds
    // exactly 2 rows, not 4.
    ASSERT_TRUE(b->AppendManualEntry(0, *x, 0));

    const auto listA = a->ManualListRows(0);
    const auto listB = b->ManualListRows(0);
    ASSERT_TRUE(listA && listB);
    ASSERT_EQ(listA->size(), 2u);
    EXPECT_EQ(listA->at(0).clip.ClipName, QStringLiteral("X"));
    EXPECT_EQ(listA->at(1).IconStates, 1);
    ASSERT_EQ(listB->size(), 2u);
    EXPECT_EQ(listB->at(0).clip.ClipName, QStringLiteral("Y"));
    EXPECT_EQ(listB->at(1).clip.ClipName, QStringLiteral("X"));
}

// The other station's grid follows an add, an edit and a delete, and its
// type list follows a new type, all without reading the tables over and over.
TEST_F(ServerFixture, ChangesOnOneStationReachTheOtherStationsGrid)
{
    auto a = station();
    auto b = station(QStringLiteral("station-b"));
    ASSERT_TRUE(a->connected() && b->connected());
    QElapsedTimer clock;

    clock.start();
    const std::optional<int> id = a->InsertClip(clipNamed(QStringLiteral("Breaking")));
    ASSERT_TRUE(id);
    // qWaitFor returns as soon as the condition holds, so the elapsed time bounds how long the
    // grid took to follow the change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gridHolds(*b, QStringLiteral("Breaking")); }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);

    ClipRecord clip = readBack(*a, *id);
    clip.ClipOsd = QStringLiteral("new caption");
    ASSERT_TRUE(a->UpdateClip(clip));
    // Row 0 is safe to use because the database holds only this one clip.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->ClipBase().clipAt(0).ClipOsd == QStringLiteral("new caption"); }, 2000));

    a->AddRanking(*id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->ClipBase().clipAt(0).PaiHang == 1; }, 2000));

    ASSERT_TRUE(a->DeleteClip(*id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->ClipBase().rowCount() == 0; }, 2000));

    // The test expects a return value of 1 for adding the type "Sports".
    ASSERT_EQ(a->ClipTypeCommand(0, QStringLiteral("Sports")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->ClipTypes.contains(QStringLiteral("Sports")); }, 2000));
}
