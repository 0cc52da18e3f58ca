/*
 * Builds the main form over a station prepared in a temporary folder, with a
 * RecordingOverlayLibrary as its overlay library, and checks what the form asks of it. With two
 * monitors, the first show initialises the library, gives it the output window and lays the stop
 * picture over the whole second monitor; closing frees it. With one monitor the library is never
 * called. The last test posts the library's key events to the form and checks that they arrive as
 * ordinary key presses without closing it.
 */
#include "RecordingOverlayLibrary.h"

#include "support/FakeCardOverlay.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeSerialPort.h"

#include "app/HdOutputForm.h"
#include "app/MainForm.h"
#include "app/StationWiring.h"
#include "support/TestStationOutside.h"
#include "data/StationStartup.h"
#include "vestra/VestraKeyEvent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The main window over a station in a temporary folder, with the overlay
// library recording what the station asks of it.
class StationOverlay : public ::testing::Test {
protected:
    QTemporaryDir root;
    Station station;
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0))};
    FakeOperatorMessages messages;
    FakeCardOverlay cardOverlay;
    RecordingOverlayLibrary overlay;
    FakeSerialPort port1;
    FakeSerialPort port2;
    std::unique_ptr<StationWiring> wiring;
    // The form is declared after the wiring, so it is destroyed before the wiring it was built
    // from.
    std::unique_ptr<TR6400Form> form;

    // The station's config is written under sys/ first, and then the station is prepared with
    // every folder inside root. The folders end in '/', because the test builds the stop picture's
    // path by plain concatenation.
    void create(const QList<QRect> &monitors, const QByteArray &config = "[Common]\r\nChannels=2\r\n")
    {
        QDir().mkpath(root.filePath(QStringLiteral("sys")));
        QFile ini(root.filePath(QStringLiteral("sys/Mult_Hd.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(config);
        ini.close();
        StationPaths paths;
        paths.programDir = root.filePath(QStringLiteral("prog/"));
        paths.systemDir = root.filePath(QStringLiteral("sys/"));
        paths.libraryDir = root.filePath(QStringLiteral("lib/"));
        PrepareStation(station, paths, clock.now());

        StationOutside outside = TestStationOutside(station, clock, messages, cardOverlay, port1, port2);
        // The recording library and the monitor list must be in place before StationWiring is
        // built from outside.
        outside.overlayLibrary = &overlay;
        outside.monitors = monitors;
        // The old form goes before the wiring it was built from is replaced.
        form.reset();
        wiring = std::make_unique<StationWiring>(outside);
        form = std::make_unique<TR6400Form>(wiring->services());
        wiring->attach(*form);
        // Login always succeeds, so no dialog blocks the test.
        form->setLoginPrompt([](QWidget *, bool) { return LoginOutcome{LoginResult::Ok, 1}; });
    }

    void show()
    {
        form->show();
        // A fixed five rounds of event processing let the work queued by show run; it does not
        // wait on any condition.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(StationOverlay, FirstShowLaysTheStopPictureOverTheOutputAndClosingFreesTheLibrary)
{
    // The second monitor is 1920×1080, and the stop picture is expected at 0,0,1920,1080: its own
    // size, in its own coordinates.
    create({QRect(0, 0, 1280, 720), QRect(1280, 0, 1920, 1080)},
           "[Common]\r\nChannels=2\r\n[Channel0]\r\nFontName=Sans\r\nFontSize=33\r\n");
    EXPECT_TRUE(overlay.calls.isEmpty()) << "nothing before the first show";
    show();
    const QString stop = station.paths.programDir + QStringLiteral("StopTV.bmp");
    EXPECT_EQ(overlay.calls, (QStringList{
                                 QStringLiteral("InitOSDRm(1,1)"),
                                 QStringLiteral("SetHandleOSDRm"),
                                 QStringLiteral("SetScrollFontPropertyRm(1,Sans,33,ffffff)"),
                                 QStringLiteral("SetFullScreenOSDRm(1)"),
                                 QStringLiteral("LoadLogoFileOSDRm(0,0,1920,1080,%1)").arg(stop),
                                 QStringLiteral("ClearBufferRmOSDRm"),
                                 QStringLiteral("UpdateBufferRmOSDRm"),
                             }));
    EXPECT_EQ(overlay.host, form->winId());
    EXPECT_EQ(overlay.output, form->hdOutput()->winId());
    EXPECT_TRUE(form->hdOutput()->isVisible());

    // Hiding and showing again must not initialise the library a second time.
    form->hide();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay.calls.count(QStringLiteral("InitOSDRm(1,1)")), 1) << "only the first show";

    // Cleared, so only what closing does remains to compare.
    overlay.calls.clear();
    form->closeOnRequest();
    EXPECT_EQ(overlay.calls, QStringList{QStringLiteral("FreeOSDRm")});
    EXPECT_EQ(form->hdOutput(), nullptr);
}

TEST_F(StationOverlay, OneMonitorLeavesTheOverlayLibraryAlone)
{
    // With one monitor there is no output monitor, and the expectation is that no call is made at
    // all, not even FreeOSDRm.
    create({QRect(0, 0, 1280, 1024)});
    show();
    form->closeOnRequest();
    EXPECT_TRUE(overlay.calls.isEmpty()) << overlay.calls.join(QLatin1Char(' ')).toStdString();
}

namespace {

// Notes the key presses that reach the main window or one of its controls.
class KeyPressWatch : public QObject {
public:
    // Installed on the application, so it sees every event sent to every object.
    explicit KeyPressWatch(QWidget *window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    std::vector<int> keys;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        // A press counts when it is aimed at the window or one of its descendants. The filter
        // returns false, so every event goes on as usual.
        if (event->type() == QEvent::KeyPress && widget && (widget == window_ || window_->isAncestorOf(widget)))
            keys.push_back(static_cast<QKeyEvent *>(event)->key());
        return false;
    }

private:
    QWidget *window_;
};

}  // namespace

TEST_F(StationOverlay, KeysFromTheOverlayWindowsActOnTheMainWindow)
{
    create({QRect(0, 0, 1280, 720), QRect(1280, 0, 1920, 1080)});
    show();
    KeyPressWatch watch(form.get());

    const QEvent::Type type = vestra::keyEventType();
    QCoreApplication::postEvent(form.get(), new vestra::KeyEvent(type, Qt::Key_A));
    QCoreApplication::postEvent(form.get(), new vestra::KeyEvent(type, 0));  // Alt+F4 in an overlay window
    QCoreApplication::processEvents();
    // An unused key press travels up to the window, so it may be seen more than once.
    ASSERT_FALSE(watch.keys.empty());
    // Every recorded press is A, so the key-0 event produced no press that reached the window.
    EXPECT_EQ(std::count(watch.keys.begin(), watch.keys.end(), int(Qt::Key_A)), std::ptrdiff_t(watch.keys.size()));
    EXPECT_TRUE(form->isVisible()) << "Alt+F4 in an overlay window closes nothing";
}
