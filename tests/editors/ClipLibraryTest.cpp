/*
 * Tests the rules for clip names and format lookup, then RunBulkAdd, which probes each chosen
 * file, adds those its rules accept to the ClipLib table and reports the rest. Files are made in
 * the fixture's temporary folder, either copied from media fixtures or written by the fixture's
 * file helper. Probing uses the services' probe, or a slow probe written by the test to cancel in
 * the middle of a run.
 */
#include "LibraryWindowsFixture.h"

#include "MediaFixtures.h"
#include "editors/BulkAdd.h"
#include "editors/ClipLibrary.h"
#include "player/ClipProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>

#include <atomic>

TEST(ClipLibraryRules, DefaultNamesAndFormatNames)
{
    // The default name joins the immediate parent folder and the file title with an underscore,
    // and a file at the root gets its title alone: for "/clips/Action/film.mpg" only "Action"
    // joins, giving "Action_film". In the last case only the final extension is cut, so the inner
    // dot stays.
    const std::pair<const char *, const char *> names[] = {
        {"/clips/Action/film.mpg", "Action_film"},
        {"/Clips/news.mpg", "Clips_news"},
        {"/film.mpg", "film"},
        {"/media/片库/新闻.联播.mpg", "片库_新闻.联播"},
    };
    for (const auto &[file, name] : names)
        EXPECT_EQ(DefaultClipName(QString::fromUtf8(file)), QString::fromUtf8(name)) << file;
    EXPECT_EQ(FileTitle(QStringLiteral("/a/b/x.avi")), QStringLiteral("x"));

    // Format indices run from 0 to 9 here; -1 and 10 both give an empty name.
    EXPECT_EQ(VideoFormatName(0), QStringLiteral("MPEG1"));
    EXPECT_EQ(VideoFormatName(9), QStringLiteral("RMVB"));
    EXPECT_EQ(VideoFormatName(-1), QString());
    EXPECT_EQ(VideoFormatName(10), QString());
    EXPECT_EQ(VideoFormatIndex(QStringLiteral("MKV")), 8);
    // The lookup is case-sensitive: "mkv" is not found and gives 0, the same index as MPEG1.
    EXPECT_EQ(VideoFormatIndex(QStringLiteral("mkv")), 0);
    // The test expects 65536 + 30 to be stored as 30, dropping the 65536.
    EXPECT_EQ(StoredDuration(65536 + 30), 30);
}

TEST(ClipLibraryRules, NamesAreOneLine)
{
    // A tab, carriage return or line feed each make a name a problem, while quotes, semicolons,
    // dashes, percent and underscore are allowed.
    for (const char *bad : {"a\tb", "a\rb", "a\nb"})
        EXPECT_FALSE(ClipNameProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(ClipNameProblem(QStringLiteral("O'Brien; DROP TABLE ClipLib; -- \"x\" %_")).isEmpty());
    EXPECT_FALSE(ClipTypeNameProblem(QStringLiteral("新闻\n体育")).isEmpty());
}

using BulkAddTest = LibraryWindowsFixture;

TEST_F(BulkAddTest, AddsMediaAndListsWhatItLeftOut)
{
    addTypes({"新闻"});
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
    const QString first = dir.filePath(QStringLiteral("a/x.mpg"));
    const QString second = dir.filePath(QStringLiteral("b/x.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture(Media::Mpeg2Pal), first));
    ASSERT_TRUE(QFile::copy(MediaFixture(Media::Mpeg4Avi), second));
    const QString empty = file(QStringLiteral("empty.mpg"), QByteArray());
    const QString text = file(QStringLiteral("notes.mpg"), QByteArray("these are notes, not pictures\n").repeated(50));
    const QString missing = dir.filePath(QStringLiteral("gone.mpg"));

    // The five inputs are two media files in different folders that are both titled x, an empty
    // file, a text file and a path that does not exist.
    const BulkAddReport report = RunBulkAdd(nullptr, *dm, services.probe, ManagerBulkAddRules(), QStringLiteral("新闻"),
                                            {first, second, empty, text, missing});
    // Only the MPEG-2 file is added; the report keeps the refused files in the order they were
    // given.
    EXPECT_EQ(report.added, 1);
    EXPECT_FALSE(report.cancelled);
    ASSERT_EQ(report.refused.size(), 4);
    EXPECT_TRUE(report.refused[0].contains(second));
    EXPECT_TRUE(report.refused[1].contains(empty));
    EXPECT_TRUE(report.refused[2].contains(text));
    EXPECT_TRUE(report.refused[3].contains(missing));
    EXPECT_FALSE(BulkAddSummary(report).isEmpty());

    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 1);
    const ClipRecord clip = dm->ClipBase().clipAt(0);
    // Fields the file does not give come from the manager rules, as the expected values show: the
    // title as name, CN_PY and CN_Len taking "X" and 1 from the name x, volume 50, balance 0 and a
    // fixed author.
    EXPECT_EQ(clip.ClipName, QStringLiteral("x"));
    EXPECT_EQ(clip.CN_PY, QStringLiteral("X"));
    EXPECT_EQ(clip.CN_Len, 1);
    EXPECT_EQ(clip.ClipType, QStringLiteral("新闻"));
    EXPECT_EQ(clip.Volume, 50);
    EXPECT_EQ(clip.Singer_Role, QStringLiteral("佚名"));
    EXPECT_EQ(clip.SR_PY, QStringLiteral("YM"));
    EXPECT_EQ(clip.FileName, first);
    EXPECT_GT(clip.Duration, 0);
    EXPECT_GT(clip.TotalFrame, 0);
    EXPECT_FALSE(clip.Videofmt.isEmpty());
    EXPECT_EQ(clip.PaiHang, 0);
    EXPECT_EQ(clip.Balance, 0);
    // A thumbnail exists at ThumbnailPath(first) once the clip is added.
    EXPECT_TRUE(QFileInfo::exists(ThumbnailPath(first)));
    // Measured with the probe: its test tone, an eighth of full scale spread
    // over two channels (-21 dBFS each), K-weighted at 440 Hz.
    EXPECT_TRUE(clip.loudness.measured);
    ASSERT_TRUE(clip.loudness.integrated);
    EXPECT_NEAR(*clip.loudness.integrated, -21.8, 0.5);
}

TEST_F(BulkAddTest, PaneRulesNameByFolderAndTakeTheTrackFromTheFormat)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Clips")));
    const QString news = dir.filePath(QStringLiteral("Clips/news.mpg"));
    ASSERT_TRUE(QFile::copy(MediaFixture(Media::Mpeg1), news));
    const BulkAddReport report =
        RunBulkAdd(nullptr, *dm, services.probe, PaneBulkAddRules(), QStringLiteral("新闻"), {news});
    ASSERT_EQ(report.added, 1);
    const ClipRecord clip = dm->ClipBase().clipAt(0);
    EXPECT_EQ(clip.ClipName, QStringLiteral("Clips_news"));
    EXPECT_EQ(clip.Singer_Role, QStringLiteral("No Name"));
    // Pane rules take the track from the format index: an even index gives 1 and an odd one 0, so
    // MPEG1 at index 0 would give balance 1.
    EXPECT_EQ(clip.Balance, (VideoFormatIndex(clip.Videofmt) + 1) % 2);
}

TEST_F(BulkAddTest, CancelKeepsWhatWasAddedAndNothingOfTheFileBeingProbed)
{
    QStringList files;
    for (const char *name : {"one.mpg", "two.mpg", "three.mpg"})
        files << file(QString::fromLatin1(name), QByteArray("media"));
    // The timer's lambda reads this count while the slow probe raises it.
    std::atomic<int> probes = 0;
    const ClipProber slowProbe = [&probes](const QString &path) {
        ++probes;
        // The probe makes the thumbnail first and then sleeps 300 ms, so a cancel during the sleep
        // leaves a thumbnail behind that the run must remove.
        QFile(ThumbnailPath(path)).open(QIODevice::WriteOnly);  // as the real probe writes it
        QThread::msleep(300);
        return ProbedClip{12, 300, 1};
    };
    // Cancel while the second file is being probed.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // Every 5 ms the timer looks for the progress dialog, by its object name or else as any
    // top-level progress dialog, and cancels once the second probe has begun; it then stops and
    // deletes itself.
    QObject::connect(poll, &QTimer::timeout, [poll, &probes] {
        auto *progress = qApp->findChild<QProgressDialog *>(QStringLiteral("BulkAddProgress"));
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!progress)
                progress = qobject_cast<QProgressDialog *>(w);
        }
        if (progress && probes == 2) {
            EXPECT_TRUE(progress->labelText().endsWith(QStringLiteral("two.mpg")));
            progress->cancel();
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();

    const BulkAddReport report =
        RunBulkAdd(nullptr, *dm, slowProbe, ManagerBulkAddRules(), QStringLiteral("新闻"), files);
    // After the cancel the first clip stays, nothing of the second is kept, not even its
    // thumbnail, and the third is never probed.
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.added, 1);
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(column("SELECT ClipName FROM ClipLib"), QStringList{"one"});
    EXPECT_TRUE(QFileInfo::exists(ThumbnailPath(files[0])));
    EXPECT_FALSE(QFileInfo::exists(ThumbnailPath(files[1])));
}
