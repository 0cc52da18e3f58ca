/*
 * Exercises the stream output end to end. The url parser and the state rules are checked as plain
 * functions. Then real StreamOutput instances send to local UDP and SRT receivers from the
 * harness, while a TestFeed given the same channel number pushes coded pictures. Each test uses
 * its own channel number. Received bytes are read back through TsReader, or decoded into pictures,
 * to check packet layout, rates, frame order and sync. The failure cases hold a port themselves,
 * and the multicast case reruns this binary in a private network namespace, so nothing reaches the
 * machine's network.
 */
#include "StreamHarness.h"

#include "i18n/LanguageTexts.h"
#include "player/Gst.h"
#include "player/StreamOutput.h"
#include "player/StreamStatus.h"
#include "player/StreamUrl.h"

#include <gst/app/gstappsink.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Settings every sending test starts from: a 320x240 picture with 600 kbps video and 128 kbps
// audio in a 1500 kbps mux, which is the rate the transport test later expects within 15 kbps.
// Tests change one field of the result to reach the case they need.
StreamSettings SmallStream(const QString &url)
{
    StreamSettings settings;
    settings.url = url;
    settings.width = 320;
    settings.height = 240;
    settings.videoKbps = 600;
    settings.audioKbps = 128;
    settings.muxKbps = 1500;
    return settings;
}

QString Udp(int port)
{
    // Loopback only, so the unicast tests never send beyond this machine; each call site supplies
    // a port from FreeUdpPort.
    return QStringLiteral("udp://127.0.0.1:%1").arg(port);
}

// --- The url -----------------------------------------------------------------

TEST(StreamUrl, ReadsEveryFormTheSettingsAllow)
{
    // The group address and the ttl and iface query items all land in the target. An address in
    // 239.x counts as multicast, unlike the loopback unicast address checked below.
    const auto multicast = StreamTargetOf(QStringLiteral("udp://239.1.1.1:5000?ttl=4&iface=lo"));
    ASSERT_TRUE(multicast.target) << multicast.error.toStdString();
    EXPECT_EQ(multicast.target->protocol, StreamTarget::Protocol::Udp);
    EXPECT_EQ(multicast.target->host, QStringLiteral("239.1.1.1"));
    EXPECT_EQ(multicast.target->port, 5000);
    EXPECT_EQ(multicast.target->ttl, 4);
    EXPECT_EQ(multicast.target->iface, QStringLiteral("lo"));
    EXPECT_TRUE(multicast.target->multicast());

    // The %26 in the query is percent-decoded, so the stored passphrase holds a literal ampersand
    // and is 12 characters long.
    const auto caller = StreamTargetOf(QStringLiteral("srt://host.example:9000?mode=caller&latency=200&passphrase=0123456789%26x"));
    ASSERT_TRUE(caller.target) << caller.error.toStdString();
    EXPECT_EQ(caller.target->mode, StreamTarget::SrtMode::Caller);
    EXPECT_EQ(caller.target->latencyMs, 200);
    EXPECT_EQ(caller.target->passphrase, QStringLiteral("0123456789&x"));

    // An empty host passes here only because the mode is listener; the same empty host with
    // mode=caller is refused in the next test.
    const auto listener = StreamTargetOf(QStringLiteral("srt://:9000?mode=listener"));
    ASSERT_TRUE(listener.target) << listener.error.toStdString();
    EXPECT_TRUE(listener.target->host.isEmpty());
    EXPECT_EQ(listener.target->mode, StreamTarget::SrtMode::Listener);

    const auto unicast = StreamTargetOf(QStringLiteral("udp://127.0.0.1:5000"));
    ASSERT_TRUE(unicast.target);
    EXPECT_FALSE(unicast.target->multicast());

    // What the parameters dialog accepts, the stream takes: a bare srt://:port
    // listens, and a multicast TTL of 0 keeps the group on this machine.
    const auto bare = StreamTargetOf(QStringLiteral("srt://:9000"));
    ASSERT_TRUE(bare.target) << bare.error.toStdString();
    EXPECT_EQ(bare.target->mode, StreamTarget::SrtMode::Listener);
    const auto local = StreamTargetOf(QStringLiteral("udp://239.1.1.1:5000?ttl=0"));
    ASSERT_TRUE(local.target) << local.error.toStdString();
    EXPECT_EQ(local.target->ttl, 0);
}

TEST(StreamUrl, RefusesWhatCannotBeSentAndSaysWhichPart)
{
    // The passphrase is bounded on both sides: 5 and 80 characters are refused, while the 12- and
    // 16-character passphrases elsewhere in this file are accepted. latency is an SRT item and is
    // refused on a udp url.
    const struct {
        const char *url;
        const char *names;
    } cases[] = {
        {"http://127.0.0.1:5000", "scheme"},
        {"udp://127.0.0.1", "port"},
        {"udp://127.0.0.1:70000", "port"},
        {"udp://:5000", "host"},
        {"srt://:9000?mode=caller", "host"},
        {"udp://239.1.1.1:5000?ttl=256", "ttl"},
        {"udp://239.1.1.1:5000?ttl=x", "ttl"},
        {"udp://239.1.1.1:5000?iface=no/such", "iface"},
        {"srt://h:9000?mode=rendezvous", "mode"},
        {"srt://h:9000?latency=5", "latency"},
        {"srt://h:9000?passphrase=short", "passphrase"},
        {"srt://h:9000?passphrase=01234567890123456789012345678901234567890123456789012345678901234567890123456789", "passphrase"},
        {"udp://127.0.0.1:5000?latency=20", "latency"},
        {"udp://127.0.0.1:5000/path", "host, port"},
        {"srt://h:9000?mode=caller&mode=listener", "host, port"},
        {"not a url at all", ""},
    };
    // Each error must contain the named part. For the last case the expected text is empty, and
    // QString::contains of an empty string is always true, so only the refusal itself is checked
    // there. A path, or a repeated query item, yields a message that names both host and port.
    for (const auto &c : cases) {
        const auto result = StreamTargetOf(QString::fromUtf8(c.url));
        EXPECT_FALSE(result.target) << c.url;
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.names))) << c.url << " → " << result.error.toStdString();
    }
}

// --- The state -----------------------------------------------------------------

TEST(StreamStatus, StateFollowsWhatTheSenderKnows)
{
    using Kind = StreamState::Kind;
    // The cases show the priority among the fields: a refusal beats everything, a failure beats a
    // connected SRT receiver, SRT without a receiver waits even with no failure, and plain UDP
    // counts as sending once it has a rate.
    const struct {
        StreamSenderStatus status;
        Kind kind;
    } cases[] = {
        {{.refused = QStringLiteral("StreamUrl: port")}, Kind::Refused},
        {{.failure = QStringLiteral("port in use")}, Kind::Failing},
        {{.failure = QStringLiteral("no such interface: x"), .srt = true, .receiverConnected = true}, Kind::Failing},
        {{.srt = true}, Kind::Waiting},
        {{.srt = true, .receiverConnected = true, .kbps = 900}, Kind::Sending},
        {{.kbps = 1500}, Kind::Sending},
    };
    for (const auto &c : cases) {
        const StreamState state = StreamStateOf(c.status);
        EXPECT_EQ(state.kind, c.kind);
        // detail carries the refusal or failure text only for those two kinds and is empty
        // otherwise; kbps is reported only while sending, so a Waiting SRT output shows 0 even
        // when its status had a rate.
        EXPECT_EQ(state.detail, c.kind == Kind::Refused ? c.status.refused : c.kind == Kind::Failing ? c.status.failure : QString());
        EXPECT_EQ(state.kbps, c.kind == Kind::Sending ? c.status.kbps : 0);
    }
    // Delays by attempt: 1 s, 2 s and 8 s for attempts 1, 2 and 4 double with each attempt, and
    // attempt 50 shows they stop at a 10 s ceiling.
    EXPECT_EQ(SenderRetryDelayMs(1), 1000);
    EXPECT_EQ(SenderRetryDelayMs(2), 2000);
    EXPECT_EQ(SenderRetryDelayMs(4), 8000);
    EXPECT_EQ(SenderRetryDelayMs(50), 10000);
}

TEST(StreamOutputSettings, RefusedSettingsSendNothingAndSayWhy)
{
    StreamSettings badUrl = SmallStream(QStringLiteral("udp://127.0.0.1"));
    StreamSettings lowMux = SmallStream(Udp(FreeUdpPort()));
    lowMux.muxKbps = 500;
    StreamSettings oddSize = SmallStream(Udp(FreeUdpPort()));
    oddSize.width = 321;
    // Each setting is judged when the output is constructed. The state is read straight after
    // construction, with no wait, and must already be Refused with a detail naming the rule
    // broken. The two cases with a good url get a real free port, so the url cannot be what is
    // refused.
    for (const auto &[settings, names] : {std::pair{badUrl, "StreamUrl"}, std::pair{lowMux, "mux rate"}, std::pair{oddSize, "size"}}) {
        StreamOutput output(1, settings, QStringLiteral("One"), nullptr);
        EXPECT_EQ(output.state().kind, StreamState::Kind::Refused);
        EXPECT_TRUE(output.state().detail.contains(QLatin1String(names))) << output.state().detail.toStdString();
    }
    // A default StreamSettings, with no url, means streaming is off rather than refused.
    StreamOutput off(1, StreamSettings{}, QStringLiteral("One"), nullptr);
    EXPECT_EQ(off.state().kind, StreamState::Kind::Off);
}

// --- The transport -----------------------------------------------------------

struct CodecCase {
    StreamSettings::Video video;
    StreamSettings::Audio audio;
    // MPEG-TS stream_type values the PMT should carry for the chosen codecs: 0x1B for H.264, 0x03
    // for MPEG-1 audio such as MP2, and 0x0F for ADTS AAC.
    int videoType, audioType;
};

class StreamTransport : public testing::TestWithParam<CodecCase> {};

TEST_P(StreamTransport, SendsAConstantRateStreamWithItsTablesInSevenPacketDatagrams)
{
    const int port = FreeUdpPort();
    UdpReceiver receiver(port);
    ASSERT_TRUE(receiver.listening());
    TestFeed feed(11, {});
    StreamSettings settings = SmallStream(Udp(port));
    settings.video = GetParam().video;
    settings.audio = GetParam().audio;
    StreamOutput output(11, settings, QStringLiteral("频道一 News"), nullptr);

    // Up to 10 s for the first datagram covers encoder start-up; the 4 s that follow are the
    // sample every measurement below is taken from.
    ASSERT_TRUE(WaitFor([&] { return receiver.byteCount() > 0; }, 10000)) << output.state().detail.toStdString();
    std::this_thread::sleep_for(4s);
    const TsReader ts = receiver.reader();

    // Every datagram must hold exactly seven 188-byte TS packets, which is 1316 bytes.
    EXPECT_EQ(ts.datagramsNotOf(7 * 188), 0);
    EXPECT_EQ(ts.syncLosses(), 0);
    EXPECT_EQ(ts.continuityErrors(), 0);
    // A PCR at least every 40 ms, and PAT and PMT at least every 100 ms, let a receiver that joins
    // mid-stream lock on quickly.
    EXPECT_LE(ts.longestPcrIntervalMs(), 40.0);
    EXPECT_LE(ts.longestPatIntervalMs(), 100.0);
    EXPECT_LE(ts.longestPmtIntervalMs(), 100.0);
    // The service name has non-ASCII characters and must survive into the SDT. The SDT's service
    // id must match the program number the PAT announces.
    EXPECT_EQ(ts.serviceName(), QStringLiteral("频道一 News"));
    EXPECT_EQ(ts.sdtServiceId(), ts.programNumber());
    EXPECT_NEAR(ts.muxKbps(), 1500.0, 15.0);
    // Null packets show the mux pads to hold its constant rate rather than sending only what the
    // encoders produce.
    EXPECT_GT(ts.nullPackets(), 0);
    EXPECT_LE(ts.pcrAccuracyNs(), 500.0);
    EXPECT_LE(ts.pcrArrivalJitterMs(1000), 25.0) << "whole run: " << ts.pcrArrivalJitterMs() << " ms";
    const auto types = ts.streamTypes();
    EXPECT_EQ(types.size(), 2u);
    // Value 1 marks the expected video type and value 2 the expected audio type. Together with the
    // size check, a result of 3 means exactly one stream of each.
    int seen = 0;
    for (const auto &[pid, type] : types)
        seen |= (type == GetParam().videoType ? 1 : 0) | (type == GetParam().audioType ? 2 : 0);
    EXPECT_EQ(seen, 3);

    // The sender's own rate estimate gets a wider 200 kbps margin than the 15 kbps allowed for the
    // receiver-side measurement.
    const StreamState state = output.state();
    EXPECT_EQ(state.kind, StreamState::Kind::Sending);
    EXPECT_NEAR(state.kbps, 1500.0, 200.0);
}

INSTANTIATE_TEST_SUITE_P(Codecs, StreamTransport,
                         testing::Values(CodecCase{StreamSettings::Video::H264, StreamSettings::Audio::Mp2, 0x1B, 0x03},
                                         CodecCase{StreamSettings::Video::H264, StreamSettings::Audio::Aac, 0x1B, 0x0F}),
                         [](const testing::TestParamInfo<CodecCase> &param) {
                             // Names each instance after its codec pair, giving H264Mp2 and
                             // H264Aac.
                             return std::string(param.param.video == StreamSettings::Video::H264 ? "H264" : "Mpeg2")
                                    + (param.param.audio == StreamSettings::Audio::Mp2 ? "Mp2" : "Aac");
                         });

// Debian 12's avenc_mpeg2video refuses every frame rate; the stream must say
// so rather than send nothing in silence. Where it works, it sends MPEG-2.
TEST(StreamTransportMpeg2, SendsMpeg2VideoOrSaysWhyNot)
{
    const int port = FreeUdpPort();
    UdpReceiver receiver(port);
    TestFeed feed(14, {});
    StreamSettings settings = SmallStream(Udp(port));
    settings.video = StreamSettings::Video::Mpeg2;
    StreamOutput output(14, settings, QStringLiteral("Four"), nullptr);
    // Either outcome ends the wait: bytes on the wire, or a refusal. The refused branch only
    // checks the prefix that names the video stage.
    ASSERT_TRUE(WaitFor([&] { return receiver.byteCount() > 0 || output.state().kind == StreamState::Kind::Refused; }, 10000));
    if (output.state().kind == StreamState::Kind::Refused) {
        EXPECT_TRUE(output.state().detail.startsWith(QLatin1String("StreamVideo: "))) << output.state().detail.toStdString();
        return;
    }
    std::this_thread::sleep_for(2s);
    bool mpeg2 = false;
    for (const auto &[pid, type] : receiver.reader().streamTypes())
        mpeg2 = mpeg2 || type == 0x02;
    EXPECT_TRUE(mpeg2);
}

// --- The pictures ----------------------------------------------------------------

// Draws a white square low on the left of every frame and notes the frame numbers.
class SquarePainter : public StreamPainter {
public:
    // Records every call under the mutex, because the test reads the records while the output is
    // still alive and may still be painting. The 40x40 square it draws is what the test later
    // finds at pixel (20, height-20).
    void paint(QImage &frame, std::int64_t frameIndex, int fpsNum, int fpsDen) override
    {
        QPainter(&frame).fillRect(0, frame.height() - 40, 40, 40, Qt::white);
        std::lock_guard lock(mutex);
        indices.push_back(frameIndex);
        rate = {fpsNum, fpsDen};
        sizes.push_back(frame.size());
        // Latches to false at the first frame not in premultiplied ARGB32, and never turns true
        // again.
        formatOk = formatOk && frame.format() == QImage::Format_ARGB32_Premultiplied;
    }
    std::mutex mutex;
    std::vector<std::int64_t> indices;
    std::pair<int, int> rate;
    std::vector<QSize> sizes;
    bool formatOk = true;
};

TEST(StreamPictures, EveryFedPictureGoesOutOnceAcrossAChangeAndTheLastRepeatsWhenTheFeedStops)
{
    const int port = FreeUdpPort();
    UdpReceiver receiver(port);
    auto painter = std::make_shared<SquarePainter>();
    StreamSettings settings = SmallStream(Udp(port));
    // The output starts before any feed exists, so it sends black first. The feed, given the
    // output, is created only inside the block below.
    StreamOutput output(12, settings, QStringLiteral("Two"), painter);
    ASSERT_TRUE(WaitFor([&] { return receiver.byteCount() > 0; }, 10000));
    {
        // Clip 0 plays for 40 frames and clip 1 for the remaining 40. Leaving the block 1.5 s
        // after the last push destroys the feed, and the extra 500 ms collects what the output
        // sends once the feed is gone.
        TestFeed feed(12, {.switchAtFrame = 40, .frames = 80}, &output);
        ASSERT_TRUE(WaitFor([&] { return feed.framesPushed() >= 80; }, 8000));
        std::this_thread::sleep_for(1500ms);
    }
    std::this_thread::sleep_for(500ms);
    const DecodedStream decoded = DecodeTransportStream(receiver.bytes());
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    ASSERT_GT(decoded.pictures.size(), 100u);

    // Before the feed's first picture the stream is black; from it on, each
    // picture of clip 0 once, then each of clip 1 once, then clip 1's last again and again.
    std::vector<FrameCode> codes;
    for (const auto &picture : decoded.pictures) {
        const FrameCode code = ReadFrameCode(picture.grey);
        // Uncoded pictures before the first coded one are the black lead-in and are dropped.
        // Uncoded pictures that come later are kept for the loop below to judge.
        if (code.clip < 0 && codes.empty())
            continue;
        codes.push_back(code);
    }
    ASSERT_FALSE(codes.empty());
    std::string sequence;
    for (const auto &code : codes)
        sequence += std::to_string(code.clip) + ":" + std::to_string(code.frame) + " ";
    SCOPED_TRACE(sequence);
    // The feed's first picture also shows while the feed prerolls.
    while (codes.size() > 1 && codes[0].clip == 0 && codes[0].frame == 0 && codes[1].clip == 0 && codes[1].frame == 0)
        codes.erase(codes.begin());
    // The first kept picture may be a little past frame 0, up to frame 3, to allow for start-up.
    int expectedClip = codes.front().clip, expectedFrame = codes.front().frame;
    EXPECT_EQ(expectedClip, 0);
    EXPECT_LE(expectedFrame, 3) << "the first pictures of the feed went missing";
    int repeatsOfLast = 0;
    // A small state machine: expectedClip and expectedFrame step through 0:0 to 0:39, then 1:0 to
    // 1:39. Once 1:39 has passed, expectedFrame stays at 40 and every later picture must repeat
    // 1:39. For example, "1:38 1:39 1:39 1:39" counts two repeats.
    for (size_t i = 0; i < codes.size(); ++i) {
        const FrameCode &code = codes[i];
        if (repeatsOfLast > 0 && code.clip < 0)
            break;   // the feed's pipeline is gone: its sink took its picture with it
        ASSERT_GE(code.clip, 0) << "output picture " << i << " belongs to neither clip";
        if (expectedClip == 1 && expectedFrame == 40) {
            EXPECT_EQ(code.clip, 1);
            EXPECT_EQ(code.frame, 39) << "after the feed stopped, picture " << i;
            ++repeatsOfLast;
            continue;
        }
        ASSERT_EQ(code.clip, expectedClip) << "output picture " << i;
        ASSERT_EQ(code.frame, expectedFrame) << "output picture " << i << " of clip " << code.clip;
        ++expectedFrame;
        // Clip 0 ends at frame 39 because the switch comes at frame 40.
        if (expectedClip == 0 && expectedFrame == 40) {
            expectedClip = 1;
            expectedFrame = 0;
        }
    }
    // Held for the 1.5 s the feed stayed after its last picture, not dropped to black.
    EXPECT_GE(repeatsOfLast, 30);

    // The painter saw every output frame in order from 0 at the stream's size,
    // and what it drew is in the picture.
    std::lock_guard lock(painter->mutex);
    // The painter runs for the output's own frames, black lead-in included. Its count therefore
    // tracks the decoded pictures less a few lost at either end, and its indices count up from 0
    // with no gap.
    ASSERT_GT(painter->indices.size(), decoded.pictures.size() - 5);
    for (size_t i = 0; i < painter->indices.size(); ++i)
        ASSERT_EQ(painter->indices[i], std::int64_t(i));
    EXPECT_EQ(painter->rate, std::make_pair(25, 1));
    EXPECT_TRUE(painter->formatOk);
    EXPECT_EQ(painter->sizes.front(), QSize(320, 240));
    const QImage &last = decoded.pictures.back().grey;
    // (20, height-20) lies inside the square the painter draws at the bottom left, so a bright
    // value there shows the drawing reached the encoded picture.
    EXPECT_GT(qGray(last.pixel(20, last.height() - 20)), 200);
}

TEST(StreamPictures, SoundAndPictureOfAFlashAndBeepLeaveTogether)
{
    const int port = FreeUdpPort();
    UdpReceiver receiver(port);
    StreamOutput output(13, SmallStream(Udp(port)), QStringLiteral("Three"), nullptr);
    ASSERT_TRUE(WaitFor([&] { return receiver.byteCount() > 0; }, 10000));
    TestFeed feed(13, {.flashAtFrame = 40});
    ASSERT_TRUE(WaitFor([&] { return feed.framesPushed() >= 80; }, 8000));
    std::this_thread::sleep_for(1s);
    const DecodedStream decoded = DecodeTransportStream(receiver.bytes());
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();

    // -1 marks the flash as not found, which the ASSERT below catches.
    std::int64_t flashNs = -1;
    for (const auto &picture : decoded.pictures)
        if (ReadFrameCode(picture.grey).flash) {
            flashNs = picture.ptsNs;
            break;
        }
    ASSERT_GE(flashNs, 0) << "no flash in the stream";
    // The first audio louder than level 4000 marks the beep. Flash and beep must lie within 40 ms
    // of each other, which is one frame at 25 fps.
    const std::int64_t beepNs = decoded.firstLoudNs(4000);
    ASSERT_GE(beepNs, 0) << "no beep in the stream";
    EXPECT_LE(std::abs(beepNs - flashNs), 40'000'000) << "beep - flash = " << (beepNs - flashNs) / 1e6 << " ms";
}

// --- Receivers that come and go, senders that cannot send ------------------------

bool IsState(const StreamOutput &output, StreamState::Kind kind)
{
    return output.state().kind == kind;
}

TEST(StreamSrt, AListenerTakesANewReceiverAfterTheOldOneLeftWhileTheChannelPlaysOn)
{
    const int port = FreeUdpPort();
    TestFeed feed(21, {});
    const QString passphrase = QStringLiteral("a secret of ours");
    // The url carries the passphrase percent-encoded, with %20 for each space, while the receiver
    // gets it as plain text; the two match only if the url is decoded.
    StreamSettings settings = SmallStream(QStringLiteral("srt://127.0.0.1:%1?mode=listener&latency=120&passphrase=a%20secret%20of%20ours").arg(port));
    StreamOutput output(21, settings, QStringLiteral("Srt"), nullptr);
    // Before any caller connects, a listener reports Waiting, not Sending.
    EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Waiting); }, 5000));

    {
        SrtReceiver first(port, SrtReceiver::Mode::Caller, passphrase);
        // Leaving this block closes the first receiver. The output must notice and return to
        // Waiting within 8 s, while still listening on the same port.
        ASSERT_TRUE(WaitFor([&] { return first.byteCount() > 50000; }, 10000));
        EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Sending); }, 3000)) << int(output.state().kind);
        EXPECT_GT(output.state().kbps, 500);
    }
    EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Waiting); }, 8000)) << int(output.state().kind);

    // Counting frames across the reconnect shows the feed was not blocked while the output had no
    // receiver.
    const int pushedBefore = feed.framesPushed();
    SrtReceiver second(port, SrtReceiver::Mode::Caller, passphrase);
    ASSERT_TRUE(WaitFor([&] { return second.byteCount() > 50000; }, 10000)) << output.state().detail.toStdString();
    EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Sending); }, 3000));
    // The feed was never held up: it went on at its own pace throughout.
    EXPECT_GT(feed.framesPushed() - pushedBefore, 10);
}

TEST(StreamSrt, ACallerFindsItsReceiverWhenItComesAndAgainAfterItWasGone)
{
    const int port = FreeUdpPort();
    TestFeed feed(22, {});
    StreamOutput output(22, SmallStream(QStringLiteral("srt://127.0.0.1:%1?mode=caller&latency=120").arg(port)), QStringLiteral("Srt"), nullptr);
    std::this_thread::sleep_for(4s);   // long enough for a connection attempt to fail
    // A caller whose connection attempts fail still reports Waiting, not Failing: a receiver that
    // has not come yet is not an error.
    EXPECT_EQ(output.state().kind, StreamState::Kind::Waiting) << output.state().detail.toStdString();

    {
        // The output calls out to this listener; the longer 15 s wait gives the caller time to try
        // again.
        SrtReceiver receiver(port, SrtReceiver::Mode::Listener);
        ASSERT_TRUE(WaitFor([&] { return receiver.byteCount() > 50000; }, 15000));
        EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Sending); }, 3000));
    }
    EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Waiting); }, 8000)) << int(output.state().kind);
    SrtReceiver again(port, SrtReceiver::Mode::Listener);
    ASSERT_TRUE(WaitFor([&] { return again.byteCount() > 50000; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return IsState(output, StreamState::Kind::Sending); }, 3000));
}

// A socket that holds a port, as another program would.
class PortHolder {
public:
    // Binds a UDP socket to the port on loopback and keeps it until destruction, so an SRT
    // listener, which runs over UDP, finds the port taken. If socket() fails, fd_ is -1, bind
    // fails as well, and bound() reports false.
    explicit PortHolder(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~PortHolder() { ::close(fd_); }
    bool bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

TEST(StreamFailing, ASenderThatCannotSendSaysWhyRetriesAndHoldsNothingUp)
{
    const int port = FreeUdpPort();
    PortHolder holder(port);
    ASSERT_TRUE(holder.bound());
    const struct {
        QString url;
        QString reason;
    } cases[] = {
        {QStringLiteral("srt://127.0.0.1:%1?mode=listener").arg(port), LanguageText("StreamPortInUse").section(QLatin1Char('%'), 0, 0)},
        {QStringLiteral("udp://239.255.0.1:%1?iface=nosuch0").arg(port), LanguageText("StreamNoInterface").arg(QStringLiteral("nosuch0"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        TestFeed feed(23, {});
        // Held in a unique_ptr so the test can time its destruction below.
        auto output = std::make_unique<StreamOutput>(23, SmallStream(c.url), QStringLiteral("Failing"), nullptr);
        ASSERT_TRUE(WaitFor([&] { return IsState(*output, StreamState::Kind::Failing); }, 5000)) << int(output->state().kind);
        EXPECT_TRUE(output->state().detail.startsWith(c.reason)) << output->state().detail.toStdString();

        // Through two rebuilds the feed keeps its pace and the state answers at once.
        const int pushed = feed.framesPushed();
        const auto start = std::chrono::steady_clock::now();
        // Thirty polls 100 ms apart cover about 3 s, enough for the 1 s and 2 s retry delays. Each
        // state read must return within 5 ms, even while the sender is being rebuilt.
        for (int i = 0; i < 30; ++i) {
            const auto asked = std::chrono::steady_clock::now();
            EXPECT_EQ(output->state().kind, StreamState::Kind::Failing);
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 5ms);
            std::this_thread::sleep_for(100ms);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The feed keeps about 25 frames a second, within 3, whatever the sender is doing.
        EXPECT_NEAR((feed.framesPushed() - pushed) / seconds, 25.0, 3.0);

        const auto stopping = std::chrono::steady_clock::now();
        // Destroying a failing output must not wait on its pending retry; it has to finish in
        // under 2 s.
        output.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
    }
}

// --- Multicast, in a network of the test's own ---------------------------------

// Runs inside the namespace StreamMulticast.SendsToAGroupOnTheInterfaceItNames makes;
// skipped anywhere else, so nothing is ever sent to the machine's network.
TEST(StreamMulticastInside, SendsToTheGroupOnTheNamedInterface)
{
    if (!qEnvironmentVariableIsSet("RAVELLE_STREAM_OWN_NETWORK"))
        GTEST_SKIP() << "runs only inside the test's own network namespace";
    // In a fresh namespace lo starts down and there is no route for the group, so both are set up
    // before anything is sent.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("239.0.0.0/8"),
                                                      QStringLiteral("dev"), QStringLiteral("lo")}), 0);
    const int port = FreeUdpPort();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = inet_addr("239.255.1.1");
    // The socket binds to the group address itself, so it receives only that group's datagrams on
    // this port.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ip_mreqn membership{};
    membership.imr_multiaddr.s_addr = inet_addr("239.255.1.1");
    membership.imr_ifindex = 1;   // lo
    ASSERT_EQ(::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership), 0);
    // A 10 s receive timeout turns silence into a failed ASSERT instead of a hang.
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    TestFeed feed(31, {});
    StreamOutput output(31, SmallStream(QStringLiteral("udp://239.255.1.1:%1?ttl=2&iface=lo").arg(port)), QStringLiteral("Group"), nullptr);
    TsReader reader;
    char buffer[2048];
    // 200 datagrams are read straight from the group. Each must be 1316 bytes, seven TS packets,
    // with no continuity errors.
    for (int i = 0; i < 200; ++i) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << "nothing reached the group";
        reader.feed(QByteArray(buffer, int(got)), 0);
    }
    ::close(fd);
    EXPECT_EQ(reader.datagramsNotOf(1316), 0);
    EXPECT_EQ(reader.continuityErrors(), 0);
    EXPECT_TRUE(WaitFor([&] { return output.state().kind == StreamState::Kind::Sending; }, 3000));

    // A network this namespace has no route to is away: the stream says so
    // and sends again once a route appears (on lo: nothing leaves the namespace).
    StreamOutput away(32, SmallStream(QStringLiteral("udp://10.1.1.1:%1").arg(port)), QStringLiteral("Away"), nullptr);
    ASSERT_TRUE(WaitFor([&] { return away.state().kind == StreamState::Kind::Failing; }, 5000)) << int(away.state().kind);
    EXPECT_TRUE(away.state().detail.startsWith(LanguageText("StreamNetworkAway").section(QLatin1Char('%'), 0, 0)))
        << away.state().detail.toStdString();
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("10.0.0.0/8"),
                                                      QStringLiteral("dev"), QStringLiteral("lo")}), 0);
    EXPECT_TRUE(WaitFor([&] { return away.state().kind == StreamState::Kind::Sending; }, 6000)) << away.state().detail.toStdString();
    EXPECT_GT(away.state().kbps, 1000);
}

TEST(StreamMulticast, SendsToAGroupOnTheInterfaceItNames)
{
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RAVELLE_STREAM_OWN_NETWORK"), QStringLiteral("1"));
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test binary under unshare -n, with the environment variable set and the
    // filter limited to the inside test, so that test alone runs in a network namespace of its
    // own. Merged channels let the check below read unshare's own error text.
    inside.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QCoreApplication::applicationFilePath(),
                                              QStringLiteral("--gtest_filter=StreamMulticastInside.*")});
    ASSERT_TRUE(inside.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(inside.readAll());
    // Where unshare cannot create the namespace, the test is skipped rather than failed.
    if (inside.exitCode() != 0 && output.contains(QLatin1String("unshare failed")))
        GTEST_SKIP() << "no network namespace for the test: " << output.trimmed().toStdString();
    EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough, because a skipped inner test also exits 0; the passed
    // line must report exactly one test.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
