// The overlay settings dialog over the real overlay library on the test
// display's second monitor: a crawl text and distance applied in the window
// show on the output at once, and after Save the restarted station shows them.
#include "support/FakeCardOverlay.h"
#include "support/DemoStation.h"
#include "support/FakeOperatorMessages.h"
#include "support/QuietPlayoutView.h"
#include "platform/Clock.h"
#include "playout/PlayoutCore.h"
#include "app/PanelCloner.h"
#include "data/StationStartup.h"
#include "overlay/OsdSetForm.h"
#include "overlay/VestraOverlayLibrary.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The green fill keeps every channel at 220 or below, so whitePixels counts only the crawl's
// letters.
const QColor kVideo(0, 120, 0);
// It is used both as the applied distance and as the expected Y offset of the crawl on the output.
constexpr int kDistance = 300;

class VideoWindow : public QWidget {
public:
    // Without a frame, the window covers the monitor geometry it is given.
    VideoWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kVideo); }
};

// Runs the event loop for ms of wall time, so that windows and overlays get painted in between.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The second monitor (1920 × 1080 right of the first) as the X server shows it.
QImage outputShot(const QString &file)
{
    QProcess import;
    import.start("import", {"-window", "root", "-crop", "1920x1080+1280+0", "+repage", file});
    // A failed run, or one that takes longer than 20 s, gives a null image, which the callers
    // assert against.
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

int whitePixels(const QImage &image, const QRect &area)
{
    int n = 0;
    // Only the overlap with the image is counted, with inclusive bounds, so an area that reaches
    // past the edge does no harm.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 220 && c.green() > 220 && c.blue() > 220;
        }
    return n;
}

// The crawl window's top edge on the screen, as the window system reports it; -1 when not found.
int crawlWindowTop()
{
    QProcess info;
    // The window is looked up by its title through xwininfo; a run longer than 5 s counts as not
    // found.
    info.start("xwininfo", {"-name", QStringLiteral("滚动字幕窗口")});
    if (!info.waitForFinished(5000))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression("Absolute upper-left Y:\\s+(-?\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Blocks the thread without processing events, and returns at once when the moment has passed.
void sleepUntil(const QDateTime &moment)
{
    const qint64 wait = QDateTime::currentDateTime().msecsTo(moment);
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
}

// Puts the overlay library's settings file beside the program back as it was.
struct KeepFile {
    QString path;
    QByteArray bytes;
    bool existed = false;
    explicit KeepFile(QString p) : path(std::move(p))
    {
        QFile f(path);
        existed = f.open(QIODevice::ReadOnly);
        if (existed)
            bytes = f.readAll();
    }
    // The file is always removed first, so a file that did not exist before is gone afterwards. An
    // earlier file is written back only if it can be opened.
    ~KeepFile()
    {
        QFile::remove(path);
        if (existed) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
    }
};

}  // namespace

// The first session runs in this process: the output window, the real overlays, a PlayoutCore and
// the dialog. After Apply it checks the screen, then saves. The second session starts the built
// program and checks that the saved crawl appears.
TEST(OverlaySettingsOnScreen, AppliedCrawlShowsAtOnceAndAfterARestart)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the test display with two monitors (scripts/test.sh starts one)";
    const QString stationDir = QStringLiteral(STATION_DIR);
    QTemporaryDir root;
    const DemoStation demo(stationDir, root.path(), 12, 30, 120);
    ASSERT_TRUE(demo.error.isEmpty()) << demo.error.toStdString();
    const QString home = demo.home, sys = demo.sys;
    const QDateTime firstBlock = demo.firstBlock;
    // Built before both sessions and destroyed at the end of the test, so the library's settings
    // file is restored after the restarted program has been stopped.
    const KeepFile librarySettings(stationDir + "/Vestra.ini");

    {
        // The operator's session: the output plays (green), the dialog over the real overlays.
        StationPaths paths;
        paths.programDir = home + "/";
        paths.systemDir = sys + "/";
        paths.libraryDir = stationDir + "/";
        Station station;
        PrepareStation(station, paths, QDateTime::currentDateTime());
        station.channels[0].PlayState = 1;

        const QRect monitor = QGuiApplication::screens().at(1)->geometry();
        QWidget host;
        VideoWindow output;
        output.setGeometry(monitor);
        output.show();
        VestraOverlayLibrary overlays;
        // The overlays start on the host window, which is never shown. They are then pointed at
        // the output window, their buffer cleared and updated, and settle gives the window system
        // time before the channels start.
        overlays.InitOSDRm(host.winId(), true, true);
        overlays.SetHandleOSDRm(output.winId());
        overlays.ClearBufferRmOSDRm();
        overlays.UpdateBufferRmOSDRm();
        settle(300);

        FakeCardOverlay card;
        FakeOperatorMessages messages;
        // The channels run over the real overlays, without players.
        const SystemClock clock;
        QuietPlayoutView view;
        PlayoutCore::Services services;
        services.station = &station;
        services.clock = &clock;
        services.view = &view;
        services.cardOverlay = &card;
        services.overlay = &overlays;
        // The core gets the monitor's size as the output size.
        services.outputSize = monitor.size();
        PlayoutCore channels(services, {});
        station.playout = &channels;
        OsdSetContext context;
        context.station = &station;
        context.card = &card;
        context.messages = &messages;
        // One driver state only.
        context.driverStates = {0};
        context.clonePanel = [](QWidget *designed) { return CloneChannelPanel(designed, BuildOsdPanel); };
        TOsdSetForm form(context);
        form.show();
        form.findChild<QComboBox *>("CB_OsdText")->setEditText(QStringLiteral("SCREEN TEST 屏幕测试 SCREEN TEST"));
        form.findChild<QSpinBox *>("SpinEditTextX")->setValue(kDistance);
        form.findChild<QSlider *>("TrackBarSpeed")->setValue(2);  // one pixel every 10 ms
        form.SB_Apply->click();
        settle(3000);

        // Right after Apply, the crawl window's top must sit the applied distance below the
        // monitor's top.
        EXPECT_EQ(crawlWindowTop(), monitor.top() + kDistance) << "the crawl runs at the applied distance";
        const QImage applied = outputShot(root.filePath("applied.png"));
        ASSERT_FALSE(applied.isNull());
        EXPECT_GT(whitePixels(applied, QRect(0, kDistance, 1920, 60)), 200) << "the new crawl's letters";
        // The band at the top of the monitor must be free of letters, so the crawl moved and was
        // not drawn twice.
        EXPECT_EQ(whitePixels(applied, QRect(0, 0, 1920, 60)), 0) << "nothing at the old distance";

        form.SB_Save->click();
        EXPECT_TRUE(messages.shown.empty());
        form.close();
        // The overlays are released inside the scope, before the restarted program takes over the
        // output.
        overlays.FreeOSDRm();
    }

    QProcess station;
    // The program runs with the demo station's environment, so it reads the files this session
    // saved.
    station.setProcessEnvironment(demo.env);
    station.start(stationDir + "/ravelle", {});
    ASSERT_TRUE(station.waitForStarted());
    sleepUntil(firstBlock.addSecs(5));
    EXPECT_EQ(crawlWindowTop(), kDistance) << "the saved distance after the restart";
    const QImage restarted = outputShot(root.filePath("restarted.png"));
    ASSERT_FALSE(restarted.isNull());
    EXPECT_GT(whitePixels(restarted, QRect(0, kDistance, 1920, 60)), 200) << "the saved crawl's letters";

    ::kill(pid_t(station.processId()), SIGTERM);
    EXPECT_TRUE(station.waitForFinished(20000));
}
