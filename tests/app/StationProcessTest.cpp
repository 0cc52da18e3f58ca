/*
 * Starts the built ravelle program as a child process against a temporary station folder and
 * checks what only a whole process shows: a second copy ending at once, closing through
 * ravelle-close or SIGTERM, saving settings at close, placing the output window, and closing while
 * start-up is blocked. SetUp writes a one-channel Mult_Hd.ini, start() points the child at the
 * folder through RAVELLE_ environment variables, and waitForShown reads its output until the
 * start-up report line appears. Tests then read the saved ini and RunState.json from the same
 * folder after the process ends.
 */
#include "platform/CloseRequest.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

// The real program on the test display, with a station folder of its own.
class StationProcess : public ::testing::Test {
protected:
    // Each test gets its own folder, removed when the fixture is destroyed.
    QTemporaryDir root;
    // STATION_DIR is a build-time definition naming the folder that holds ravelle and
    // ravelle-close.
    QString stationDir = QStringLiteral(STATION_DIR);

    void SetUp() override
    {
        // Without an X display the real window cannot open, so every test here is skipped.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the test display (scripts/test.sh starts one)";
        QDir().mkpath(sysDir());
        QFile config(sysDir() + "Mult_Hd.ini");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // No Volume or PlayMode key is written, so finding Volume 80 and PlayMode 1 later shows
        // the station saved them itself.
        config.write("[Common]\r\nChannels=1\r\n[Channel0]\r\nTitle=Morning\r\n");
    }

    // The trailing slash lets callers append file names directly.
    QString sysDir() const { return root.filePath(QStringLiteral("sys/")); }

    void start(QProcess &station, const QString &platform = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RAVELLE_HOME", root.filePath(QStringLiteral("prog")));
        env.insert("RAVELLE_SYSDIR", sysDir());
        env.insert("RAVELLE_HIVE", root.filePath("registry.hive"));
        env.insert("RAVELLE_REPORT_STARTUP", "1");
        // Drops any inherited platform so the child uses the display unless a test asks for
        // "offscreen".
        env.remove("QT_QPA_PLATFORM");
        if (!platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", platform);
        station.setProcessEnvironment(env);
        station.start(stationDir + "/ravelle", {});
    }

    // The closer only needs RAVELLE_SYSDIR, since it finds the station through that folder;
    // success means it ended within 10 s with exit code 0.
    bool sendCloseRequest()
    {
        QProcess closer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RAVELLE_SYSDIR", sysDir());
        closer.setProcessEnvironment(env);
        closer.start(stationDir + "/ravelle-close", {});
        return closer.waitForFinished(10000) && closer.exitCode() == 0;
    }

    // Output is accumulated because the marker may arrive split across reads; false if 20 s pass
    // with no new output.
    static bool waitForShown(QProcess &station)
    {
        QByteArray out;
        while (!out.contains("main window shown")) {
            if (!station.waitForReadyRead(20000))
                return false;
            out += station.readAllStandardOutput();
        }
        return true;
    }
};

TEST_F(StationProcess, SecondCopyEndsAtOnceAndTheFirstClosesOnRequest)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForShown(first));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000)) << "a second copy must end at once";
    EXPECT_EQ(second.exitCode(), 0);
    // The second copy never showed a window before ending.
    EXPECT_FALSE(second.readAllStandardOutput().contains("shown"));
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(sendCloseRequest());

    ASSERT_TRUE(first.waitForFinished(15000)) << "the close request must close without the question";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    const ProfileFile saved(sysDir() + "Mult_Hd.ini");
    EXPECT_EQ(saved.readString("Channel0", "Title", {}), QStringLiteral("Morning"));
    EXPECT_EQ(saved.readInteger("Channel0", "Volume", -1), 80) << "the station keys are saved at closing";
    EXPECT_EQ(saved.readInteger("Common", "PlayMode", -1), 1);

    // A 500 ms wait is enough to learn that no station is listening any more.
    EXPECT_FALSE(SendCloseRequest(sysDir(), 500)) << "nothing listens once the station is gone";
}

// On the test display's two monitors the output window covers the second one.
TEST_F(StationProcess, OutputWindowCoversTheSecondMonitor)
{
    QProcess station;
    start(station);
    ASSERT_TRUE(waitForShown(station));
    QProcess info;
    QString geometry;
    // The window may take time to appear at its final size, so xwininfo is asked up to 50 times,
    // 100 ms apart, until it reports a width of 1920.
    for (int attempt = 0; attempt < 50 && !geometry.contains("Width: 1920"); ++attempt) {
        info.start("xwininfo", {"-name", QStringLiteral("视频输出窗口")});
        ASSERT_TRUE(info.waitForFinished(5000));
        geometry = QString::fromUtf8(info.readAllStandardOutput());
        if (!geometry.contains("Width: 1920"))
            QThread::msleep(100);
    }
    // No position in the output means xwininfo found no such window at all.
    if (!geometry.contains("Absolute upper-left X:"))
        GTEST_SKIP() << "the display has no second monitor";
    // X 1280 and Y 0 put the window at the top-left corner of the test display's second monitor.
    EXPECT_TRUE(geometry.contains("Absolute upper-left X:  1280")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("Absolute upper-left Y:  0")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("Width: 1920")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("Height: 1080")) << geometry.toStdString();
    // terminate() sends SIGTERM; this test only needs the process gone.
    station.terminate();
    ASSERT_TRUE(station.waitForFinished(15000));
}

TEST_F(StationProcess, TerminationSignalClosesAndSaves)
{
    QProcess station;
    start(station);
    ASSERT_TRUE(waitForShown(station));
    ::kill(pid_t(station.processId()), SIGTERM);
    ASSERT_TRUE(station.waitForFinished(15000));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0);
    // Volume 80 in the file shows the station saved its keys when stopped by the signal.
    EXPECT_EQ(ProfileFile(sysDir() + "Mult_Hd.ini").readInteger("Channel0", "Volume", -1), 80);
}

// The offscreen screen is smaller than the station asks for, so its start
// stops at a message box that nobody answers. A close request or SIGTERM at
// that time ends the station with success, and the run counts as a clean one.
TEST_F(StationProcess, CloseRequestDuringTheStartEndsCleanly)
{
    // The same blocked start is closed once by ravelle-close and once by SIGTERM.
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "ravelle-close");
        QProcess station;
        start(station, QStringLiteral("offscreen"));
        ASSERT_TRUE(station.waitForStarted(10000));
        bool asked = false;
        // Up to 200 tries; the loop also stops if the station has already ended by itself.
        for (int attempt = 0; attempt < 200 && !asked && station.state() == QProcess::Running; ++attempt) {
            // The signal waits until the listener's socket file exists, so it arrives after the
            // station is set up to handle it.
            if (bySignal && QFileInfo::exists(CloseRequestListener::socketName(sysDir()))) {
                QThread::msleep(200);  // the handler comes right after the socket
                asked = ::kill(pid_t(station.processId()), SIGTERM) == 0;
            } else if (!bySignal) {
                asked = sendCloseRequest();
            }
            if (!asked)
                QThread::msleep(100);
        }
        ASSERT_TRUE(asked) << "the station listens for the request while it starts";
        ASSERT_TRUE(station.waitForFinished(15000)) << "the request closes the message box and the station";
        EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station.exitCode(), 0);
        // A clean run is recorded even though start-up never finished.
        QFile record(sysDir() + "RunState.json");
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QJsonDocument::fromJson(record.readAll()).object().value("clean").toBool());
    }
}
