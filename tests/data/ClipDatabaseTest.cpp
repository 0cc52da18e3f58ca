/*
 * Tests TDM, the clip library kept in an SQLite file, together with TClipBase, the browsing rows
 * that every window shares through ClipBase(). The tests cover table creation and the order of
 * identifiers, owner-only file permissions, files that are not a database, name lookups, play
 * ranking, commands on clip types, the shared filter and current row, thumbnails that follow the
 * current clip, manual lists per channel, and rows read page by page. Most tests use the fixture's
 * dm. The LibraryFile tests open their own file in a temporary directory, and there TDM is
 * destroyed before the file is checked.
 */
#include "LibraryFixture.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>

namespace {

// Collects the ClipName of every row under the current filter, in row order.
QStringList typesIn(TClipBase &base)
{
    QStringList names;
    for (int row = 0; row < base.rowCount(); ++row)
        names << base.clipAt(row).ClipName;
    return names;
}

}  // namespace

TEST_F(LibraryFixture, NewFileGetsTheFourTablesAndAssignedIdentifiers)
{
    // Each of the four tables must appear exactly once in sqlite_master.
    for (const char *table : {"ClipLib", "ClipTypes", "ListClip", "Operator"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1'")
                             .arg(QLatin1String(table))).toInt(), 1) << table;
    const int a = addClip(QStringLiteral("a"), QStringLiteral("新闻"));
    const int b = addClip(QStringLiteral("b"), QStringLiteral("新闻"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    ASSERT_TRUE(dm->DeleteClip(b));
    // After b is deleted, the next clip gets b + 1 and not b, so identifiers are never handed out
    // a second time.
    EXPECT_EQ(addClip(QStringLiteral("c"), QStringLiteral("新闻")), b + 1) << "a deleted clip's id is never reused";

    // Appending the same clip twice gives two entries with identifiers that increase, so a manual
    // list may hold duplicates.
    const std::optional<int> first = dm->AppendManualEntry(0, a);
    const std::optional<int> second = dm->AppendManualEntry(0, a);
    ASSERT_TRUE(first && second);
    EXPECT_LT(*first, *second);

    // Reopening the same file keeps everything.
    dm.reset();
    // The library is reopened on the same file; the two rows left are a and c, because b was
    // deleted.
    dm = std::make_unique<TDM>(databaseFile());
    ASSERT_TRUE(dm->connected());
    EXPECT_EQ(dm->ClipBase().rowCount(), 2);
}

// The file holds the password hashes: other users can neither read nor change it.
TEST(LibraryFile, OnlyItsOwnerReadsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther;
    {
        TDM dm(path);
        ASSERT_TRUE(dm.connected());
    }
    // The mask leaves out the execute bits, so only the read and write bits are compared.
    EXPECT_EQ(QFile::permissions(path) & (ownerOnly | others), ownerOnly) << "a new file";

    // Even when the file is opened to group and others, opening it again narrows the permissions
    // back to the owner.
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | others));
    {
        TDM dm(path);
        ASSERT_TRUE(dm.connected());
    }
    EXPECT_EQ(QFile::permissions(path) & (ownerOnly | others), ownerOnly) << "a file an older station made";
}

TEST(LibraryFile, NotADatabaseIsLeftUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    // Two contents that are not a usable database: one starts with another format's header, and
    // the other has the SQLite header followed by 4096 bytes of filler.
    const QByteArray cases[] = {
        QByteArray("Standard Jet DB\0\0\0 an old library", 34),
        QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'),  // the right header over garbage
    };
    for (const QByteArray &content : cases) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        {
            // After the failed open, every query gives an empty, false or -1 result, and
            // AddRanking returns without writing.
            TDM dm(path);
            EXPECT_FALSE(dm.connected());
            EXPECT_EQ(dm.openFailure(), LibraryOpenFailure::NotADatabase) << dm.lastError().toStdString();
            EXPECT_TRUE(dm.ClipTypes.isEmpty());
            EXPECT_TRUE(dm.LoadClipTypes().isEmpty());
            EXPECT_EQ(dm.ClipTypeCommand(0, QStringLiteral("新闻")), -1);
            EXPECT_FALSE(dm.ClipNameExists(QStringLiteral("x")));
            int rights = 0;
            EXPECT_FALSE(dm.CheckLogin(QStringLiteral("a"), QStringLiteral("b"), rights));
            EXPECT_FALSE(dm.ClipBase().isOpen());
            dm.AddRanking(1);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file's bytes are left unchanged, and no extra file appears next to it.
        EXPECT_EQ(f.readAll(), content);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ClipBaseM.dat"});
    }
}

TEST_F(LibraryFixture, ClipNameExistsIgnoresOnlyLetterCase)
{
    addClip(QStringLiteral("晚间新闻"), QStringLiteral("新闻"));
    addClip(QStringLiteral("Evening"), QStringLiteral("新闻"));
    // Only the letter case is ignored: a leading or trailing space fails, % is not a wildcard, and
    // an empty name never matches.
    const std::pair<const char *, bool> cases[] = {
        {"晚间新闻", true}, {"晚间新闻 ", false}, {" 晚间新闻", false}, {"Evening", true},
        {"evening", true},  {"EVENING", true},    {"Even%", false}, {"Evening ", false}, {"", false},
    };
    for (const auto &[name, exists] : cases)
        EXPECT_EQ(dm->ClipNameExists(QString::fromUtf8(name)), exists) << name;
}

TEST_F(LibraryFixture, QuotesInNamesAreJustCharacters)
{
    // Apostrophes and text shaped like SQL are stored and compared as ordinary characters, in
    // names and in types alike.
    const int obrien = addClip(QStringLiteral("O'Brien"), QStringLiteral("Talk'n'Music"));
    const int other = addClip(QStringLiteral("Other"), QStringLiteral("Talk'n'Music"));
    EXPECT_TRUE(dm->ClipNameExists(QStringLiteral("O'Brien")));
    EXPECT_FALSE(dm->ClipNameExists(QStringLiteral("O'Brien' OR '1'='1")));

    dm->AddRanking(obrien);
    dm->AddRanking(obrien);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaiHang FROM ClipLib WHERE ClipID=%1").arg(obrien)).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaiHang FROM ClipLib WHERE ClipID=%1").arg(other)).toInt(), 0);

    // Mode 0 adds a type and returns 1, the number of rows changed; the text shaped like a command
    // below becomes just another type.
    EXPECT_EQ(dm->ClipTypeCommand(0, QStringLiteral("Talk'n'Music")), 1);
    EXPECT_EQ(dm->ClipTypeCommand(0, QStringLiteral("x'); DELETE FROM ClipLib; --")), 1);
    EXPECT_EQ(dm->LoadClipTypes(), QStringList({"Talk'n'Music", "x'); DELETE FROM ClipLib; --"}));
    ASSERT_TRUE(dm->ClipBase().setTypeFilter(QStringLiteral("Talk'n'Music")));
    EXPECT_EQ(typesIn(dm->ClipBase()), QStringList({"O'Brien", "Other"}));
    // PaiHang is 2 after the two AddRanking calls made above.
    EXPECT_EQ(dm->ClipBase().clipAt(0).PaiHang, 2);
}

TEST_F(LibraryFixture, RankingCountsPlaysAndRefreshesTheBrowsingRows)
{
    const int a = addClip(QStringLiteral("a"), QStringLiteral("t"));
    addClip(QStringLiteral("b"), QStringLiteral("t"));
    TClipBase &base = dm->ClipBase();
    base.refresh();
    ASSERT_TRUE(base.locate(a));
    EXPECT_EQ(base.currentClip().PaiHang, 0);
    QSignalSpy changed(base.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(base.model(), &QAbstractItemModel::modelReset);
    // The id -1 matches no clip, so no count changes and no signal is sent.
    dm->AddRanking(-1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(PaiHang) FROM ClipLib")).toInt(), 0);
    EXPECT_EQ(changed.count(), 0);
    dm->AddRanking(a);
    EXPECT_EQ(base.currentClip().PaiHang, 1) << "the shared rows show the new count";
    // Column 13 of the model shows PaiHang.
    EXPECT_EQ(base.model()->data(base.model()->index(0, 13), Qt::DisplayRole).toInt(), 1);
    // Only row 0 is read again, through a single dataChanged; the model is not reset, so the
    // current clip stays where it was.
    ASSERT_EQ(changed.count(), 1) << "only the ranked row is read again";
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(base.currentClipId(), a) << "and stay on the same clip";
}

TEST_F(LibraryFixture, RenamedTypeHidesItsClipsFromTypeFilters)
{
    ASSERT_EQ(dm->ClipTypeCommand(0, QStringLiteral("A")), 1);
    addClip(QStringLiteral("a1"), QStringLiteral("A"));
    addClip(QStringLiteral("b1"), QStringLiteral("B"));
    // Mode 2 renames a type from its first text to its second. Only the type list changes: clip a1
    // keeps the type "A", even though "A" is no longer listed.
    EXPECT_EQ(dm->ClipTypeCommand(2, QStringLiteral("A"), QStringLiteral("B")), 1);
    EXPECT_EQ(dm->LoadClipTypes(), QStringList{"B"});

    TClipBase &base = dm->ClipBase();
    base.setTypeFilter(QStringLiteral("A"));
    EXPECT_EQ(typesIn(base), QStringList{"a1"}) << "the clip keeps its old type name";
    base.setTypeFilter(QStringLiteral("B"));
    EXPECT_EQ(typesIn(base), QStringList{"b1"});
    base.setTypeFilter(QString());
    EXPECT_EQ(typesIn(base), QStringList({"a1", "b1"}));

    // Mode 1 deletes a type and returns how many rows it removed, so a second delete of the same
    // type gives 0.
    EXPECT_EQ(dm->ClipTypeCommand(1, QStringLiteral("B")), 1);
    EXPECT_EQ(dm->ClipTypeCommand(1, QStringLiteral("B")), 0);
    EXPECT_EQ(dm->ClipBase().rowCount(), 2) << "deleting a type leaves its clips";
}

TEST_F(LibraryFixture, ReorderReplacesEveryTypeInOrderOrNothing)
{
    for (const char *type : {"新闻", "电影", "广告", "旧的"})
        dm->ClipTypeCommand(0, QString::fromUtf8(type));
    // Mode 3 replaces the whole list with the lines of the text, in their order; the trailing
    // empty line is dropped, and "旧的" is removed. The call returns -1 here, so the list read back
    // is what shows the result.
    EXPECT_EQ(dm->ClipTypeCommand(3, QStringLiteral("广告\r\n新闻\r\n电影\r\n")), -1);
    EXPECT_EQ(dm->LoadClipTypes(), QStringList({"广告", "新闻", "电影"}));

    // A failure half-way leaves the old order whole.
    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ClipTypes WHEN NEW.ClipType = 'bad' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Plain LF also separates the lines. The trigger stops the insert of "bad" half-way, yet the
    // old order comes back whole and lastError is set.
    EXPECT_EQ(dm->ClipTypeCommand(3, QStringLiteral("电影\nbad\n新闻")), -1);
    EXPECT_EQ(dm->LoadClipTypes(), QStringList({"广告", "新闻", "电影"}));
    EXPECT_FALSE(dm->lastError().isEmpty());
}

TEST_F(LibraryFixture, FilterAndCurrentRowAreShared)
{
    const int a = addClip(QStringLiteral("a"), QStringLiteral("X"));
    const int b = addClip(QStringLiteral("b"), QStringLiteral("Y"));
    const int c = addClip(QStringLiteral("c"), QStringLiteral("X"));
    TClipBase &base = dm->ClipBase();
    base.refresh();
    QSignalSpy moves(&base, &TClipBase::currentChanged);
    ASSERT_TRUE(base.locate(b));
    EXPECT_EQ(base.currentRow(), 1);
    base.setTypeFilter(QStringLiteral("X"));
    // When the filter drops the current clip, the first filtered row, a, becomes current.
    EXPECT_EQ(base.currentClipId(), a) << "the current clip is not among the filtered rows";
    ASSERT_TRUE(base.locate(c));
    EXPECT_EQ(base.currentRow(), 1);
    // A clip hidden by the filter cannot be located.
    EXPECT_FALSE(base.locate(b));
    base.setTypeFilter(QStringLiteral("none"));
    // An empty result leaves no current row, and currentChanged reports -1.
    EXPECT_EQ(base.currentRow(), -1);
    EXPECT_EQ(moves.last().at(0).toInt(), -1);
    EXPECT_EQ(dm->ClipBase().typeFilter(), QStringLiteral("none")) << "the next window finds the filter";
}

TEST_F(LibraryFixture, ThumbnailFollowsTheCurrentClip)
{
    QImage picture(24, 18, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("with.jpg")), "JPG"));
    QFile(dir.filePath(QStringLiteral("broken.jpg"))).open(QIODevice::WriteOnly);
    // Named so that the clip with a thumbnail comes first by name.
    const int with = addClip(QStringLiteral("a with"), QStringLiteral("t"), dir.filePath(QStringLiteral("with.mpg")));
    const int without = addClip(QStringLiteral("b without"), QStringLiteral("t"), dir.filePath(QStringLiteral("none.mpg")));
    const int broken = addClip(QStringLiteral("c broken"), QStringLiteral("t"), dir.filePath(QStringLiteral("broken.vob")));
    dm->ClipBase().refresh();
    QSignalSpy shown(dm.get(), &TDM::thumbnailChanged);

    EXPECT_EQ(dm->thumbnail().size(), QSize(24, 18)) << "the first clip is current after opening";
    dm->ClipBase().locate(without);
    EXPECT_TRUE(dm->thumbnail().isNull());
    dm->ClipBase().locate(with);
    dm->ClipBase().locate(broken);
    EXPECT_TRUE(dm->thumbnail().isNull());
    // Three changes are reported: to without (null), to with (the image) and to broken (null).
    EXPECT_EQ(shown.count(), 3);
}

TEST_F(LibraryFixture, ManualListsKeepTheirOrderPerChannel)
{
    const int a = addClip(QStringLiteral("a"), QStringLiteral("t"));
    const int b = addClip(QStringLiteral("b"), QStringLiteral("t"));
    const int c = addClip(QStringLiteral("c"), QStringLiteral("t"));
    // Each pair holds a clip id and its IconStates; the rows come back in the order they were
    // saved, not in the order of the ids.
    ASSERT_TRUE(dm->SaveManualList(0, {{c, 1}, {a, 0}, {b, 2}}));
    ASSERT_TRUE(dm->SaveManualList(1, {{a, 0}}));
    ASSERT_TRUE(dm->AppendManualEntry(0, a, 0).has_value());
    ASSERT_TRUE(dm->DeleteClip(b));

    const auto rows = dm->ManualListRows(0);
    ASSERT_TRUE(rows.has_value());
    // Four entries were saved for channel 0 (c, a, b, then the appended a); b's entry is dropped
    // when the rows are read, which leaves c, a, a.
    ASSERT_EQ(rows->size(), 3u) << "the deleted clip's entry is left out";
    EXPECT_EQ((*rows)[0].clip.ClipName, QStringLiteral("c"));
    EXPECT_EQ((*rows)[0].IconStates, 1);
    EXPECT_EQ((*rows)[1].clip.ClipID, a);
    EXPECT_EQ((*rows)[2].clip.ClipID, a);
    EXPECT_EQ(dm->ManualListRows(1)->size(), 1u);

    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ListClip WHEN NEW.ClipID = 999 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The trigger refuses the second entry, and the first entry is not kept either, so the save
    // replaces the list all at once or not at all.
    EXPECT_FALSE(dm->SaveManualList(0, {{a, 0}, {999, 0}}));
    EXPECT_EQ(dm->ManualListRows(0)->size(), 3u) << "a failed save leaves the saved list whole";
}

TEST_F(LibraryFixture, BrowsingRowsReadPageByPage)
{
    // Enough clips for several pages, two types interleaved; names in the order of their identifiers.
    QSqlDatabase db = dm->connection();
    // All 1200 inserts go through the library's own connection inside a single transaction.
    ASSERT_TRUE(db.transaction());
    for (int i = 0; i < 1200; ++i)
        addClip(QStringLiteral("clip %1").arg(i, 4, 10, QLatin1Char('0')), i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    ASSERT_TRUE(db.commit());

    TClipBase &base = dm->ClipBase();
    base.setTypeFilter(QStringLiteral("A"));
    ASSERT_EQ(base.rowCount(), 400);
    // Rows 255 to 257 lie on either side of a multiple of 256.
    for (int row : {0, 255, 256, 257, 399})
        EXPECT_EQ(base.clipAt(row).ClipName, QStringLiteral("clip %1").arg(row * 3, 4, 10, QLatin1Char('0'))) << row;
    EXPECT_EQ(base.model()->data(base.model()->index(399, 1), Qt::DisplayRole).toString(), QStringLiteral("clip 1197"));
    // A row past the end gives a ClipID of -1.
    EXPECT_EQ(base.clipAt(400).ClipID, -1);

    const int last = base.clipAt(399).ClipID;
    ASSERT_TRUE(base.locate(last));
    EXPECT_EQ(base.currentRow(), 399);

    // After a deletion the next refresh drops its row and stays on the current clip.
    const int gone = base.clipAt(300).ClipID;
    // Row 300 is clip 0900. Setting the same filter again reads the rows anew: there are 399 rows,
    // and the last clip, still current, moves up to row 398.
    ASSERT_TRUE(dm->DeleteClip(gone));
    base.setTypeFilter(QStringLiteral("A"));
    EXPECT_EQ(base.rowCount(), 399);
    EXPECT_EQ(base.currentClipId(), last);
    EXPECT_EQ(base.currentRow(), 398);
    base.setTypeFilter(QString());
    EXPECT_EQ(base.rowCount(), 1199);
    // Without a filter, 1199 rows are left, and the last row is clip 1199.
    EXPECT_EQ(base.clipAt(1198).ClipName, QStringLiteral("clip 1199"));
}
