#include "LibraryWindowsFixture.h"

#include "MediaFixtures.h"
#include "PlayerWaits.h"
#include "app/ClipPreview.h"
#include "data/ScheduleTime.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ClipPreviewTest : public LibraryWindowsFixture {
protected:
    QTimer timer;
    std::unique_ptr<ClipPreview> pane;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "the preview draws into a window";
        LibraryWindowsFixture::SetUp();
        timer.setInterval(1000);
        pane = std::make_unique<ClipPreview>(*dm, messages, [](const QString &file) {
            return QFileInfo::exists(file) ? file : QString();
        }, timer);
        pane->resize(400, 400);
        pane->move(50, 50);
        pane->show();
        Pump(200);
    }

    void addCurrentClip(const QString &file, const QString &format)
    {
        ClipRecord clip;
        clip.ClipName = QStringLiteral("clip");
        clip.ClipType = QStringLiteral("新闻");
        clip.FileName = file;
        clip.Videofmt = format;
        clip.Duration = 3;
        const int id = dm->InsertClip(clip).value_or(-1);
        dm->ClipBase().refresh();
        ASSERT_TRUE(dm->ClipBase().locate(id));
    }

    // Lets the preview's clip finish opening on its own thread.
    void waitOpen(int ms = 12000)
    {
        QElapsedTimer waited;
        waited.start();
        while (pane->opening() && waited.elapsed() < ms)
            Pump(20);
    }

    // The share of the preview window's pixels on the screen that are not black.
    double litShare()
    {
        const QPoint at = pane->PanelPreVid->mapToGlobal(QPoint(0, 0));
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x(), at.y(), pane->PanelPreVid->width(), pane->PanelPreVid->height())
                                .toImage();
        int lit = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                lit += qGray(shot.pixel(x, y)) > 40;
        return double(lit) / std::max(1, (shot.width() / 4) * (shot.height() / 4));
    }
};

}  // namespace

TEST_F(ClipPreviewTest, PlaysPausesSeeksAndStopsByItselfAtTheEnd)
{
    addCurrentClip(MediaFixture(Media::Mpeg1), QStringLiteral("MPEG1"));
    pane->SB_PLAY->click();
    waitOpen();
    EXPECT_EQ(pane->LabelLen->text(), FormatSeconds(3));
    EXPECT_EQ(pane->TB_PrePos->maximum(), 3);
    ASSERT_NE(pane->preview().Graph(), nullptr);
    Pump(2300);  // the one-second timer has shown a played second
    EXPECT_NE(pane->LabelYbTime->text(), QStringLiteral("00:00:00"));
    EXPECT_GT(litShare(), 0.2);
    EXPECT_TRUE(messages.shown.empty());

    pane->SB_Pause->click();
    pane->TB_PrePos->setSliderDown(true);
    pane->TB_PrePos->setValue(2);
    pane->TB_PrePos->setSliderDown(false);
    // A paused graph takes its new position once it has its picture there.
    QElapsedTimer seeking;
    seeking.start();
    while (std::abs(pane->preview().PreviewPosition() - 2000) > 150 && seeking.elapsed() < 3000)
        Pump(50);
    EXPECT_NEAR(pane->preview().PreviewPosition(), 2000, 150);

    pane->SB_PLAY->click();  // continues, no new graph
    QElapsedTimer waited;
    waited.start();
    while (pane->opened() && waited.elapsed() < 5000)
        Pump(100);
    EXPECT_FALSE(pane->opened());
    EXPECT_EQ(pane->LabelLen->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(pane->preview().Graph(), nullptr);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(ClipPreviewTest, AGoneFileDoesNothingAndABrokenOneSaysSo)
{
    addCurrentClip(dir.filePath(QStringLiteral("gone.mpg")), QStringLiteral("MPEG2"));
    pane->SB_PLAY->click();
    EXPECT_EQ(pane->preview().Graph(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(timer.isActive());

    addCurrentClip(MediaFixture(Media::Corrupt), QStringLiteral("DIVX"));
    pane->SB_PLAY->click();
    waitOpen();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("文件打开错误，错误代码[-")));
    EXPECT_FALSE(pane->opened());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(pane->preview().Graph(), nullptr);
}

// A clip on storage that never delivers (a named pipe nobody writes to) opens
// off the interface thread: the click returns at once, the window's timers
// keep running, and a stop abandons the open; what it yields later is closed
// without a word.
TEST_F(ClipPreviewTest, AFileThatNeverDeliversLeavesTheWindowAnswering)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("dead-share.mpg")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    addCurrentClip(QString::fromLocal8Bit(fifo), QStringLiteral("MPEG2"));
    // The share comes back after a while: from then on every open of the pipe
    // finds a writer that closes at once, so each read ends (also where the
    // open is, wrongly, on this thread).
    std::atomic<bool> shareBack{false};
    std::thread share([fifo, &shareBack] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int tries = 0; !shareBack && tries < 400; ++tries) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    QElapsedTimer clock;
    clock.start();
    qint64 tickedAt = -1;
    QTimer::singleShot(20, [&] { tickedAt = clock.elapsed(); });
    pane->SB_PLAY->click();
    const qint64 clickTook = clock.elapsed();
    while (tickedAt < 0 && clock.elapsed() < 3000)
        Pump(5);
    EXPECT_LT(clickTook, 100) << "the click waits for the file";
    EXPECT_GE(tickedAt, 0);
    EXPECT_LT(tickedAt, 150) << "a timer of the window waits for the file";
    EXPECT_TRUE(pane->opening());

    pane->SB_Stop->click();
    EXPECT_FALSE(pane->opening());
    EXPECT_FALSE(pane->ImagePre->isHidden()) << "the thumbnail is back at once";
    Pump(4500);  // the abandoned open ends on its own thread
    shareBack = true;
    share.join();
    EXPECT_EQ(pane->preview().Graph(), nullptr);
    EXPECT_FALSE(pane->opened());
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(messages.shown.empty());
}
