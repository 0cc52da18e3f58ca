// The overlay schedule designer inside the running station, on the test
// display's two monitors: an entry saved a few seconds ahead of the clock
// reaches the engine and runs as a crawl on the output at its time.
#include "support/DemoStation.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeSerialPort.h"
#include "app/MainForm.h"
#include "app/StationWiring.h"
#include "support/TestStationOutside.h"
#include "data/DateTimeText.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "overlay/DesignOsdForm.h"
#include "overlay/TessimoCardOverlay.h"
#include "overlay/VestraOverlayLibrary.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "player/DSVodPlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Processes events in slices of up to 20 ms, with a 10 ms sleep between, until the wall clock
// passes the moment. It has no timeout of its own.
void settleUntil(const QDateTime &moment)
{
    while (QDateTime::currentDateTime() < moment) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Returns the first top-level widget with that object name, or nullptr when none has it.
QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// White letter pixels in the crawl window's band of the screen.
int crawlLetters(const QRect &band)
{
    // grabWindow with window 0 grabs this screen area. A pixel counts when red, green and blue are
    // all above 220.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, band.x(), band.y(), band.width(), band.height()).toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            n += c.red() > 220 && c.green() > 220 && c.blue() > 220;
        }
    return n;
}

}  // namespace

// The test starts the whole station on the real clock, opens the designer through the main
// window's command, saves one entry due six seconds ahead, then compares the crawl band just
// before and just after that time.
TEST(OverlayScheduleOnScreen, EntrySavedAheadRunsAsACrawlAtItsTime)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the test display with two monitors (scripts/test.sh starts one)";
    QTemporaryDir root;
    const DemoStation demo(QStringLiteral(STATION_DIR), root.path(), 30, 8, 300);
    ASSERT_TRUE(demo.error.isEmpty()) << demo.error.toStdString();
    const QString home = demo.home, sys = demo.sys;
    const QDateTime firstBlock = demo.firstBlock;

    // No standing crawl and no planned one: only the operator's entry will crawl.
    const SystemClock clock;
    StationPaths paths;
    paths.programDir = home + "/";
    paths.systemDir = sys + "/";
    paths.libraryDir = QStringLiteral(STATION_DIR) + "/";
    {
        // The scope destroys the profile once it is saved, before PrepareStation reads the same
        // file with Channel0's Content empty.
        ProfileFile config(paths.configFile());
        config.writeString("Channel0", "Content", QString());
        ASSERT_TRUE(config.save());
    }
    Station station;
    PrepareStation(station, paths, clock.now());
    // Every file in channel 0's overlay folder is deleted, so no earlier schedule entry can run.
    for (const QString &name : QDir(station.channels[0].OsdDir).entryList(QDir::Files))
        QFile::remove(station.channels[0].OsdDir + name);

    FakeOperatorMessages messages;
    TDM dataModule(paths.programDir + "ClipBaseM.dat");
    TessimoCardOverlay card;
    VestraOverlayLibrary overlays;
    FakeSerialPort port1, port2;
    // QPointer turns null if the main window deletes the designer, which the assertion after the
    // command relies on.
    QPointer<TDesignOsdForm> designer;  // owned by the main window, its parent
    StationOutside outside = TestStationOutside(station, clock, messages, card, port1, port2);
    outside.overlayLibrary = &overlays;
    for (const QScreen *screen : QGuiApplication::screens())
        outside.monitors << screen->geometry();
    outside.dataModule = &dataModule;
    outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); };
    StationWiring wiring(outside);
    StationServices &services = wiring.services();
    // The designer stays open beside the running station for the test's hands.
    services.openOverlaySchedule = [&](QWidget *parent, int channel) {
        OsdDesignContext context;
        context.station = &station;
        context.messages = &messages;
        context.now = [&clock] { return clock.now(); };
        context.currentChannel = channel;
        designer = new TDesignOsdForm(context, parent);
        designer->show();
    };
    TR6400Form form(services);
    wiring.attach(form);
    form.setLoginPrompt({});  // nobody logs in: the test gives the rights itself
    form.show();
    station.params.Popedom = 1;

    // Three seconds past the first block, the crawl window must already exist as a top-level
    // widget.
    settleUntil(firstBlock.addSecs(3));
    QWidget *crawl = topLevelNamed("TScrollFormOSD1");
    ASSERT_NE(crawl, nullptr);

    form.runCommand(QStringLiteral("ID_Set_OSDSchedule"));
    ASSERT_FALSE(designer.isNull());
    const QDateTime due = clock.now().addSecs(6);
    // Add takes this draft instead of asking through a dialog, so the entry's time is due and its
    // text is known.
    designer->editEntry = [&](QWidget *, bool, const OsdEntryDraft &) {
        return std::optional<OsdEntryDraft>({due.time(), false, 60, false, QStringLiteral("SCHEDULED CRAWL 定时字幕")});
    };
    designer->SB_AddOSD->click();
    designer->SB_SaveOSD->click();
    designer->SB_Close->click();
    // Saving and closing must not raise any operator message.
    EXPECT_TRUE(messages.shown.empty());

    settleUntil(due.addSecs(-2));
    // Two seconds before due, the crawl must be hidden or show no more than 200 white pixels.
    EXPECT_FALSE(crawl->isVisible() && crawlLetters(crawl->geometry()) > 200) << "nothing crawls before the entry's time";
    settleUntil(due.addSecs(3));
    ASSERT_TRUE(crawl->isVisible()) << "the entry's crawl is on the output";
    EXPECT_GT(crawlLetters(crawl->geometry()), 200);
    // The crawl window must overlap the second monitor, where the output runs.
    EXPECT_TRUE(crawl->geometry().intersects(QGuiApplication::screens().at(1)->geometry()));

    form.closeOnRequest();
}
