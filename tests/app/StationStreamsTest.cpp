// A station with one monitor and two channels, each with a stream to a port of
// the loopback, wired as the program wires it: both channels go to air on
// their streams alone, each stream carries its own channel's pictures, and a
// channel without a stream still has no output.
#include "MainFormFixture.h"
#include "MediaFixtures.h"

#include "app/StationStreams.h"
#include "player/DSVodPlayer.h"
#include "player/StreamOutput.h"
#include "playout/ChannelPlayer.h"
#include "playout/ManualPlaylist.h"
#include "playout/PlayoutCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

quint16 freeUdpPort()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

// Runs the process while the station's event loop goes on; false on time-out.
bool runWhilePumping(QProcess &process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(20)) {
        QCoreApplication::processEvents();
        if (clock.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished(2000);
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct Received {
    QString codecs;   // the streams' codecs as ffprobe names them
    QImage picture;   // a picture from the middle of what was received
};

// Receives a stream on the loopback port: its programme's codecs, then a picture decoded from it.
Received receive(quint16 port)
{
    Received out;
    const QString url = QStringLiteral("udp://127.0.0.1:%1?timeout=8000000").arg(port);
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", url});
    if (runWhilePumping(probe, 20000))
        out.codecs = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).join(',');
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", url, "-ss", "1", "-frames:v", "1", "-vf", "scale=64:36",
                                            "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
    if (runWhilePumping(decode, 20000)) {
        const QByteArray rgb = decode.readAllStandardOutput();
        if (rgb.size() == 64 * 36 * 3)
            out.picture = QImage(reinterpret_cast<const uchar *>(rgb.constData()), 64, 36, 64 * 3, QImage::Format_RGB888).copy();
    }
    return out;
}

class StationStreamsTest : public MainFormFixture {};

TEST_F(StationStreamsTest, StationWithOneMonitorSendsEachChannelOnItsOwnStream)
{
    const QString red = ColourClipFixture(ColourClip::RedMpeg2Long);
    const QString blue = ColourClipFixture(ColourClip::BlueMpeg2);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    const quint16 ports[] = {freeUdpPort(), freeUdpPort()};
    ASSERT_NE(ports[0], 0);
    ASSERT_NE(ports[1], ports[0]);

    // The streams as an operator sets them: keys of the channels' sections.
    writeConfig(QStringLiteral("[Common]\r\nChannels=3\r\n[Channel0]\r\nStreamUrl=udp://127.0.0.1:%1\r\n"
                               "[Channel1]\r\nStreamUrl=udp://127.0.0.1:%2\r\n")
                    .arg(ports[0])
                    .arg(ports[1])
                    .toLatin1());
    moreOutside = [](StationOutside &outside) {
        outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>([] { return 1; }); };
    };
    create(oneMonitor());
    PlayoutCore &core = form->playout();
    ASSERT_EQ(core.channelCount(), 3);
    ASSERT_NE(core.channel(0).player, nullptr);
    ASSERT_NE(core.channel(1).player, nullptr);
    EXPECT_EQ(core.channel(0).player->DriverOK(), 0) << "a channel with a stream can play";
    EXPECT_EQ(core.channel(1).player->DriverOK(), 0);
    EXPECT_TRUE(core.channel(2).player == nullptr || core.channel(2).player->DriverOK() == -1)
        << "a channel without a stream still has no output on one monitor";

    const QString files[] = {red, blue};
    for (int c = 0; c < 2; ++c) {
        ManualEntry entry;
        entry.ClipName = QStringLiteral("clip%1").arg(c);
        entry.FileName = files[c];
        entry.PlayMode = 1;
        core.channel(c).manual.assign({entry});
        ASSERT_TRUE(core.PlayManualEntry(c, 0));
    }

    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    for (int c = 0; c < 2; ++c) {
        const Received got = receive(ports[c]);
        EXPECT_TRUE(got.codecs.contains(QLatin1String("h264")) && got.codecs.contains(QLatin1String("mp2")))
            << "channel " << c << ": " << got.codecs.toStdString();
        ASSERT_FALSE(got.picture.isNull()) << "channel " << c << " decoded";
        const QRgb seen = got.picture.pixel(32, 18);
        const QRgb wanted = colours[c];
        EXPECT_LT(std::abs(qRed(seen) - qRed(wanted)) + std::abs(qGreen(seen) - qGreen(wanted)) +
                      std::abs(qBlue(seen) - qBlue(wanted)),
                  120)
            << "channel " << c << " carries its own clip: " << std::hex << seen;
        EXPECT_EQ(wiring->streams().state(c).kind, StreamState::Kind::Sending) << "channel " << c;
    }
    EXPECT_EQ(wiring->streams().state(2).kind, StreamState::Kind::Off);
}

// Started again after the parameters change, the station rebuilds only the
// streams whose settings or title changed, and ends the ones no longer wanted.
TEST_F(StationStreamsTest, OutputsAreRebuiltOnlyWhenTheirSettingsOrTitleChange)
{
    std::vector<QString> urls = {QStringLiteral("udp://127.0.0.1:%1").arg(freeUdpPort()),
                                 QStringLiteral("udp://127.0.0.1:%1").arg(freeUdpPort()),
                                 QStringLiteral("udp://127.0.0.1:%1").arg(freeUdpPort())};
    writeConfig("[Common]\r\nChannels=3\r\n");
    moreOutside = [&urls](StationOutside &outside) {
        outside.streamSettings = [&urls](int channel) {
            StreamSettings settings;
            settings.url = urls[std::size_t(channel)];
            return settings;
        };
    };
    create(oneMonitor());
    StationStreams &streams = wiring->streams();
    for (int c = 0; c < 3; ++c)
        ASSERT_NE(streams.output(c), nullptr);
    ASSERT_EQ(streams.outputsMade(), 3);

    const quint16 moved = freeUdpPort();
    urls[0] = QStringLiteral("udp://127.0.0.1:%1").arg(moved);
    station.channels[1].Title = QStringLiteral("新标题");
    urls[2].clear();
    streams.start();
    EXPECT_EQ(streams.outputsMade(), 5) << "a new address and a new title";
    EXPECT_EQ(streams.output(0)->settings().url, urls[0]);
    EXPECT_EQ(streams.output(2), nullptr) << "no stream any more";
    EXPECT_EQ(streams.state(2).kind, StreamState::Kind::Off);
    streams.start();
    EXPECT_EQ(streams.outputsMade(), 5) << "nothing changed: the outputs run on";

    const Received got = receive(moved);
    EXPECT_TRUE(got.codecs.contains(QLatin1String("h264"))) << got.codecs.toStdString();
}

}  // namespace
