// The demo station, run for real on the test display's two monitors: the
// stop picture until the first timed entry, the entry's clip within its
// three-second window, the "顺播" clip after it, the manual playlist after
// the block, and the stop picture again after the channel's timed stop.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QRect kOutput(1280, 0, 1920, 1080);

QImage outputShot(const QString &file)
{
    QProcess import;
    import.start("import", {"-window", "root", "-crop", "1920x1080+1280+0", "+repage", file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The lines of the channel's as-run log for today, found under the station's folders.
QStringList asRunLines(const QString &root)
{
    const QString name = QDate::currentDate().toString("yyyy-MM-dd") + ".asrun.csv";
    QDirIterator files(root, {name}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    QFile log(files.next());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

struct AsRunRow {
    QDateTime firstFrame, lastFrame;
    QString source, setTime, ending;
};

AsRunRow asRunRow(const QString &line)
{
    const QStringList f = line.split(',');
    if (f.size() < 8)
        return {};
    const QString format = "yyyy-MM-dd HH:mm:ss.zzz";
    return {QDateTime::fromString(f[0], format), QDateTime::fromString(f[1], format), f[4], f[6], f[7]};
}

quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

// One picture of the stream received on the loopback port, 64x54; null when none decodes within seconds.
QImage streamPicture(quint16 port)
{
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", QString("udp://127.0.0.1:%1?timeout=5000000").arg(port), "-frames:v", "1",
                            "-vf", "scale=64:54", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
    if (!decode.waitForFinished(8000) || decode.exitCode() != 0) {
        decode.kill();
        decode.waitForFinished(2000);
        return {};
    }
    const QByteArray rgb = decode.readAllStandardOutput();
    if (rgb.size() != 64 * 54 * 3)
        return {};
    return QImage(reinterpret_cast<const uchar *>(rgb.constData()), 64, 54, 64 * 3, QImage::Format_RGB888).copy();
}

void sleepUntil(const QDateTime &moment)
{
    const qint64 wait = QDateTime::currentDateTime().msecsTo(moment);
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
}

}  // namespace

TEST(DemoDay, BlockPlaylistAndTimedStopReachTheOutputOnTime)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test display (scripts/test.sh starts one)";
    QTemporaryDir root;
    const QString home = root.filePath("home"), sys = root.filePath("sys");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAVELLE_HOME", home);
    env.insert("RAVELLE_SYSDIR", sys);
    env.insert("RAVELLE_HIVE", root.filePath("registry.hive"));
    env.insert("RAVELLE_DEMO_CLIP_SECONDS", "8");
    env.insert("RAVELLE_DEMO_FIRST_BLOCK", "9");
    env.insert("RAVELLE_DEMO_STOP_AFTER", "30");
    const quint16 streamPort = freeUdpPort();
    ASSERT_NE(streamPort, 0);
    env.insert("RAVELLE_DEMO_STREAM_PORT", QString::number(streamPort));
    env.remove("QT_QPA_PLATFORM");

    // The stop picture, as the run command makes it: one dark colour, and a
    // bottom-left pixel of its own, the colour the overlay leaves out.
    QDir().mkpath(home);
    QImage stop(1920, 1080, QImage::Format_RGB32);
    stop.fill(QColor(20, 30, 90));
    stop.setPixel(0, 1079, qRgb(1, 2, 3));
    ASSERT_TRUE(stop.save(home + "/StopTV.bmp", "BMP"));

    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(STATION_DIR) + "/ravelle-demo", {home, sys});
    ASSERT_TRUE(demo.waitForFinished(120000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const QString said = QString::fromUtf8(demo.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression("timed blocks at (\\d\\d:\\d\\d:\\d\\d)").match(said);
    ASSERT_TRUE(match.hasMatch()) << said.toStdString();
    const QDateTime firstBlock(QDate::currentDate(), QTime::fromString(match.captured(1), "HH:mm:ss"));
    const QRegularExpressionMatch stopMatch = QRegularExpression("timed stop at (\\d\\d:\\d\\d:\\d\\d)").match(said);
    ASSERT_TRUE(stopMatch.hasMatch()) << said.toStdString();
    const QDateTime timedStop(QDate::currentDate(), QTime::fromString(stopMatch.captured(1), "HH:mm:ss"));

    QProcess station;
    station.setProcessEnvironment(env);
    station.start(QStringLiteral(STATION_DIR) + "/ravelle", {});
    ASSERT_TRUE(station.waitForStarted());

    sleepUntil(firstBlock.addSecs(-2));
    const QImage before = outputShot(root.filePath("before.png"));
    ASSERT_FALSE(before.isNull());
    EXPECT_LT(distance(before.pixel(960, 700), qRgb(20, 30, 90)), 30) << "the stop picture covers the output";

    sleepUntil(firstBlock.addSecs(3));
    const QImage first = outputShot(root.filePath("first.png"));
    EXPECT_GT(distance(first.pixel(960, 700), qRgb(20, 30, 90)), 60) << "the timed clip is on the output";
    // The same clip on the channel's stream, as a viewer of the loopback port receives it.
    const QImage streamed = streamPicture(streamPort);
    ASSERT_FALSE(streamed.isNull()) << "the demo channel's stream decodes";
    EXPECT_GT(distance(streamed.pixel(32, 27), qRgb(20, 30, 90)), 60) << "the timed clip is on the stream";

    // The follower: colour bars, the first bar at the left edge grey.
    sleepUntil(firstBlock.addSecs(8 + 4));
    const QImage second = outputShot(root.filePath("second.png"));
    const QRgb bar = second.pixel(60, 300);
    EXPECT_LT(std::abs(qRed(bar) - qGreen(bar)) + std::abs(qGreen(bar) - qBlue(bar)), 30) << "grey bar";
    EXPECT_GT(qRed(bar), 60);
    EXPECT_LT(qRed(bar), 160);

    // After the block the playlist fills: neither the stop picture nor the bars.
    sleepUntil(firstBlock.addSecs(16 + 3));
    const QImage filler = outputShot(root.filePath("filler.png"));
    EXPECT_GT(distance(filler.pixel(960, 700), qRgb(20, 30, 90)), 60);
    EXPECT_GT(distance(filler.pixel(60, 300), bar), 40) << "another clip than the follower";

    sleepUntil(timedStop.addSecs(2));
    const QImage stopped = outputShot(root.filePath("stopped.png"));
    EXPECT_LT(distance(stopped.pixel(960, 700), qRgb(20, 30, 90)), 30) << "the timed stop shows the stop picture";

    ::kill(pid_t(station.processId()), SIGTERM);
    EXPECT_TRUE(station.waitForFinished(20000));

    // The as-run log tells the same story as the shots: the timed clip from
    // its set time, the follower straight after it, the playlist after the
    // block until the timed stop.
    const QStringList lines = asRunLines(root.path());
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    const std::string log = lines.join("\n").toStdString();
    const AsRunRow timed = asRunRow(lines[1]), follower = asRunRow(lines[2]), playlist = asRunRow(lines[3]);
    EXPECT_EQ(timed.source, "schedule") << log;
    EXPECT_EQ(timed.setTime, firstBlock.time().toString("HH:mm:ss")) << log;
    EXPECT_GE(firstBlock.msecsTo(timed.firstFrame), 0) << log;
    EXPECT_LE(firstBlock.msecsTo(timed.firstFrame), 3000) << log;
    EXPECT_EQ(timed.ending, "played out") << log;
    EXPECT_EQ(follower.source, "schedule") << log;
    EXPECT_LE(std::abs(timed.lastFrame.msecsTo(follower.firstFrame)), 100) << log;
    EXPECT_EQ(follower.ending, "played out") << log;
    EXPECT_EQ(playlist.source, "playlist") << log;
    EXPECT_LE(std::abs(follower.lastFrame.msecsTo(playlist.firstFrame)), 100) << log;
    EXPECT_LE(std::abs(playlist.lastFrame.msecsTo(timedStop)), 1000) << log;
    EXPECT_EQ(playlist.ending, "stopped at daily stop") << log;
}
