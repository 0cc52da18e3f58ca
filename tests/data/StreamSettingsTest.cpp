// A channel's stream settings: the rules they keep, and their keys in the channel's section.
#include "StationFixture.h"

#include "data/StreamSettingsCheck.h"
#include "platform/ProfileFile.h"

#include <functional>

namespace {

// Only the URL is set and every other field keeps its default; the defaults case shows those pass
// the checks, so any refusal comes from the URL.
StreamSettings withUrl(const char *url)
{
    StreamSettings s;
    s.url = QString::fromUtf8(url);
    return s;
}

TEST(StreamSettingsCheck, GoodUrlsAreAcceptedAndRead)
{
    // An absent ttl or latency reads as -1, and the host text keeps IPv6 brackets. An SRT URL with
    // no host is a listener, and one with a host is a caller unless mode says otherwise. The
    // scheme is matched without regard to case, and a percent-encoded passphrase is decoded.
    struct Case {
        const char *url;
        StreamAddress::Transport transport;
        const char *host;
        int port;
        int ttl;
        const char *iface;
        StreamAddress::SrtMode mode;
        int latency;
        const char *passphrase;
    } cases[] = {
        {"udp://239.1.1.1:5000?ttl=4", StreamAddress::Transport::Udp, "239.1.1.1", 5000, 4, "", {}, -1, ""},
        {"udp://239.1.1.1:5000?ttl=0&iface=eth0", StreamAddress::Transport::Udp, "239.1.1.1", 5000, 0, "eth0", {}, -1, ""},
        {"udp://127.0.0.1:5000", StreamAddress::Transport::Udp, "127.0.0.1", 5000, -1, "", {}, -1, ""},
        {"udp://[::1]:65535?ttl=255", StreamAddress::Transport::Udp, "[::1]", 65535, 255, "", {}, -1, ""},
        {"udp://headend.local:1", StreamAddress::Transport::Udp, "headend.local", 1, -1, "", {}, -1, ""},
        {"srt://host:9000?mode=caller&latency=200&passphrase=0123456789", StreamAddress::Transport::Srt, "host", 9000, -1,
         "", StreamAddress::SrtMode::Caller, 200, "0123456789"},
        {"srt://:9000?mode=listener", StreamAddress::Transport::Srt, "", 9000, -1, "", StreamAddress::SrtMode::Listener, -1, ""},
        {"srt://:9000", StreamAddress::Transport::Srt, "", 9000, -1, "", StreamAddress::SrtMode::Listener, -1, ""},
        {"srt://10.0.0.5:9000", StreamAddress::Transport::Srt, "10.0.0.5", 9000, -1, "", StreamAddress::SrtMode::Caller, -1, ""},
        // A passphrase may hold the query's own marks when they are percent-encoded; 79 characters is the most.
        {"srt://h:9000?passphrase=a%26b%3Dc%25d-ef", StreamAddress::Transport::Srt, "h", 9000, -1, "",
         StreamAddress::SrtMode::Caller, -1, "a&b=c%d-ef"},
        {"SRT://h:9000?latency=20&passphrase=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         StreamAddress::Transport::Srt, "h", 9000, -1, "", StreamAddress::SrtMode::Caller, 20,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const Case &c : cases) {
        StreamAddress a;
        const std::optional<StreamRefusal> refusal = ParseStreamUrl(QString::fromUtf8(c.url), &a);
        // Text after << is built only when the expectation fails, so refusal->problem is read only
        // when a refusal exists.
        EXPECT_FALSE(refusal) << c.url << " refused: " << int(refusal->problem);
        EXPECT_EQ(a.transport, c.transport) << c.url;
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.ttl, c.ttl) << c.url;
        EXPECT_EQ(a.iface, QString::fromUtf8(c.iface)) << c.url;
        // UDP cases leave mode at its default, and it is not compared for them.
        if (c.transport == StreamAddress::Transport::Srt) {
            EXPECT_EQ(a.mode, c.mode) << c.url;
        }
        EXPECT_EQ(a.latencyMs, c.latency) << c.url;
        EXPECT_EQ(a.passphrase, QString::fromUtf8(c.passphrase)) << c.url;
        // Each good URL must also pass the full check with default rates.
        EXPECT_FALSE(RefuseStreamSettings(withUrl(c.url))) << c.url;
    }
}

TEST(StreamSettingsCheck, EveryBadUrlIsRefusedWithItsReason)
{
    // Every refusal here is on the Url field, and detail holds the offending scheme, key, mode or
    // interface name; it is empty for the other problems. A missing or empty port counts as
    // PortOutOfRange rather than Malformed. A ttl or latency that is not a number counts as out of
    // range, and a repeated key or a key with no '=' is Malformed. An empty host is refused for
    // UDP and for an SRT caller. Latency 20 is taken while 19 and 8001 are not, a passphrase of 10
    // or 79 characters is taken, and 9, empty or longer are refused.
    struct Case {
        const char *url;
        StreamProblem problem;
        const char *detail;
    } cases[] = {
        {"239.1.1.1:5000", StreamProblem::Malformed, ""},
        {"udp:/239.1.1.1:5000", StreamProblem::Malformed, ""},
        {"://239.1.1.1:5000", StreamProblem::Malformed, ""},
        {"udp://239.1.1.1:5000/path", StreamProblem::Malformed, ""},
        {"udp://user@239.1.1.1:5000", StreamProblem::Malformed, ""},
        {"udp://239.1.1.1:5000?ttl", StreamProblem::Malformed, ""},
        {"udp://239.1.1.1:5000?ttl=4&ttl=5", StreamProblem::Malformed, ""},
        {"udp://bad_host:5000", StreamProblem::Malformed, ""},
        {"udp://300.1.1.1:5000", StreamProblem::Malformed, ""},
        {"udp://239.1.1.1 :5000", StreamProblem::Malformed, ""},
        {"rtp://239.1.1.1:5000", StreamProblem::UnknownScheme, "rtp"},
        {"http://host:80", StreamProblem::UnknownScheme, "http"},
        {"udp://239.1.1.1:5000?latency=200", StreamProblem::UnknownKey, "latency"},
        {"srt://host:9000?ttl=4", StreamProblem::UnknownKey, "ttl"},
        {"srt://host:9000?pbkeylen=16", StreamProblem::UnknownKey, "pbkeylen"},
        {"srt://host:9000?mode=rendezvous", StreamProblem::UnknownMode, "rendezvous"},
        {"srt://host:9000?mode=", StreamProblem::UnknownMode, ""},
        {"udp://:5000", StreamProblem::MissingHost, ""},
        {"srt://:9000?mode=caller", StreamProblem::MissingHost, ""},
        {"udp://239.1.1.1", StreamProblem::PortOutOfRange, ""},
        {"udp://239.1.1.1:", StreamProblem::PortOutOfRange, ""},
        {"udp://239.1.1.1:0", StreamProblem::PortOutOfRange, ""},
        {"udp://239.1.1.1:65536", StreamProblem::PortOutOfRange, ""},
        {"udp://239.1.1.1:-1", StreamProblem::PortOutOfRange, ""},
        {"udp://[::1]", StreamProblem::PortOutOfRange, ""},
        {"udp://239.1.1.1:5000?ttl=256", StreamProblem::TtlOutOfRange, ""},
        {"udp://239.1.1.1:5000?ttl=-1", StreamProblem::TtlOutOfRange, ""},
        {"udp://239.1.1.1:5000?ttl=four", StreamProblem::TtlOutOfRange, ""},
        {"udp://239.1.1.1:5000?iface=", StreamProblem::BadInterface, ""},
        {"udp://239.1.1.1:5000?iface=a/b", StreamProblem::BadInterface, "a/b"},
        {"udp://239.1.1.1:5000?iface=averyveryverylongname", StreamProblem::BadInterface, "averyveryverylongname"},
        {"srt://host:9000?latency=19", StreamProblem::LatencyOutOfRange, ""},
        {"srt://host:9000?latency=8001", StreamProblem::LatencyOutOfRange, ""},
        {"srt://host:9000?latency=fast", StreamProblem::LatencyOutOfRange, ""},
        {"srt://host:9000?passphrase=123456789", StreamProblem::PassphraseLength, ""},
        {"srt://host:9000?passphrase=", StreamProblem::PassphraseLength, ""},
        {"srt://host:9000?passphrase=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         StreamProblem::PassphraseLength, ""},
    };
    for (const Case &c : cases) {
        const std::optional<StreamRefusal> refusal = RefuseStreamSettings(withUrl(c.url));
        ASSERT_TRUE(refusal) << c.url << " was accepted";
        // The whole refusal is compared, so field, problem and detail must all match.
        EXPECT_EQ(*refusal, (StreamRefusal{StreamField::Url, c.problem, QString::fromUtf8(c.detail)})) << c.url;
    }
}

TEST(StreamSettingsCheck, ChoicesAndRatesOutsideTheirRangesAreRefusedByField)
{
    struct Case {
        const char *what;
        std::function<void(StreamSettings &)> change;
        std::optional<StreamRefusal> refusal;
    };
    // Each case changes the defaults and expects acceptance or one field's refusal. An empty URL
    // means no stream and is accepted. 640x480 and 30/1 fps are refused as unknown values, unlike
    // 1920x1080 at 60000/1001. The audio ceiling depends on the codec: 384 kb/s passes for MP2 but
    // not for AAC. A mux of just the two streams, 3000 + 192 = 3192, is below the floor. A bad URL
    // is reported even when a rate is also wrong, because the URL is checked first.
    const Case cases[] = {
        {"defaults", [](StreamSettings &) {}, std::nullopt},
        {"no stream", [](StreamSettings &s) { s.url.clear(); }, std::nullopt},
        {"HD at 59.94", [](StreamSettings &s) { s.width = 1920, s.height = 1080, s.fpsNum = 60000, s.fpsDen = 1001; }, std::nullopt},
        {"size", [](StreamSettings &s) { s.width = 640, s.height = 480; },
         StreamRefusal{StreamField::Size, StreamProblem::UnknownValue, "640x480"}},
        {"fps", [](StreamSettings &s) { s.fpsNum = 30; },
         StreamRefusal{StreamField::Fps, StreamProblem::UnknownValue, "30/1"}},
        {"video low", [](StreamSettings &s) { s.videoKbps = 99; },
         StreamRefusal{StreamField::VideoKbps, StreamProblem::OutOfRange, "99"}},
        {"video high", [](StreamSettings &s) { s.videoKbps = 50001; },
         StreamRefusal{StreamField::VideoKbps, StreamProblem::OutOfRange, "50001"}},
        {"audio low", [](StreamSettings &s) { s.audioKbps = 31; },
         StreamRefusal{StreamField::AudioKbps, StreamProblem::OutOfRange, "31"}},
        {"mp2 384", [](StreamSettings &s) { s.audioKbps = 384; }, std::nullopt},
        {"aac 384", [](StreamSettings &s) { s.audio = StreamSettings::Audio::Aac, s.audioKbps = 384; },
         StreamRefusal{StreamField::AudioKbps, StreamProblem::OutOfRange, "384"}},
        // 3000 + 192 kb/s need 3352 + 64 = 3416 kb/s of mux.
        {"mux just enough", [](StreamSettings &s) { s.muxKbps = 3416; }, std::nullopt},
        {"mux short by one", [](StreamSettings &s) { s.muxKbps = 3415; },
         StreamRefusal{StreamField::MuxKbps, StreamProblem::MuxTooLow, "3415"}},
        {"mux of the streams alone", [](StreamSettings &s) { s.muxKbps = 3192; },
         StreamRefusal{StreamField::MuxKbps, StreamProblem::MuxTooLow, "3192"}},
        {"mux high", [](StreamSettings &s) { s.muxKbps = 100001; },
         StreamRefusal{StreamField::MuxKbps, StreamProblem::OutOfRange, "100001"}},
        {"url before rates", [](StreamSettings &s) { s.url = "udp://x:0", s.videoKbps = 1; },
         StreamRefusal{StreamField::Url, StreamProblem::PortOutOfRange, ""}},
    };
    for (const Case &c : cases) {
        StreamSettings s = withUrl("udp://127.0.0.1:5000");
        c.change(s);
        EXPECT_EQ(RefuseStreamSettings(s), c.refusal) << c.what;
    }
    // MinimumMuxKbps does not depend on the mux rate asked for: with 4000 set it still gives 3416
    // for the default rates.
    StreamSettings sd = withUrl("udp://127.0.0.1:5000");
    sd.muxKbps = 4000;
    EXPECT_FALSE(RefuseStreamSettings(sd)) << "the SD channel of the benchmark";
    EXPECT_EQ(MinimumMuxKbps(sd), 3416);
}

// What a hand-edited file holds for the keys, and what the channel takes from it.
TEST(StreamSettingsCheck, TextsOfTheFileReadToSettingsOrToTheFirstRefusedField)
{
    // StreamSettingsTexts holds the raw key texts in the order url, video, size, fps, video rate,
    // audio, audio rate and mux rate; a brace list fills them in that order and leaves the rest
    // empty.
    struct Case {
        StreamSettingsTexts texts;
        std::optional<StreamRefusal> refusal;
    };
    // Empty texts read as the defaults. Codec names are matched without regard to case, and 59.94
    // reads as 60000/1001. A refusal's detail is the text as written (30, 3 Mb, -192), not a
    // reformatted value. A mux text of 0 is accepted, while 2000 falls below the floor.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"udp://127.0.0.1:5000", "MPEG2", "1920x1080", "59.94", "8000", "AAC", "256", "0"}, std::nullopt},
        {{"", "vp9"}, StreamRefusal{StreamField::Video, StreamProblem::UnknownValue, "vp9"}},
        {{"", "", "1024x768"}, StreamRefusal{StreamField::Size, StreamProblem::UnknownValue, "1024x768"}},
        {{"", "", "", "30"}, StreamRefusal{StreamField::Fps, StreamProblem::UnknownValue, "30"}},
        {{"", "", "", "", "3 Mb"}, StreamRefusal{StreamField::VideoKbps, StreamProblem::OutOfRange, "3 Mb"}},
        {{"", "", "", "", "", "ac3"}, StreamRefusal{StreamField::Audio, StreamProblem::UnknownValue, "ac3"}},
        {{"", "", "", "", "", "", "-192"}, StreamRefusal{StreamField::AudioKbps, StreamProblem::OutOfRange, "-192"}},
        {{"", "", "", "", "", "", "", "2000"}, StreamRefusal{StreamField::MuxKbps, StreamProblem::MuxTooLow, "2000"}},
        // The url comes first, even when a later field does not read.
        {{"srt://h:9000?passphrase=short", "vp9"}, StreamRefusal{StreamField::Url, StreamProblem::PassphraseLength, ""}},
    };
    for (const Case &c : cases) {
        const StreamSettingsReading read = ReadStreamSettings(c.texts);
        EXPECT_EQ(read.refusal, c.refusal) << c.texts.url.toStdString() << c.texts.video.toStdString();
    }
    const StreamSettingsReading hd = ReadStreamSettings(cases[1].texts);
    StreamSettings expected{"udp://127.0.0.1:5000", StreamSettings::Video::Mpeg2, 1920, 1080, 60000, 1001, 8000,
                            StreamSettings::Audio::Aac, 256, 0};
    EXPECT_EQ(hd.settings, expected);
    // Writing and reading back gives the same settings; a video codec is written in lower case and
    // the 60000/1001 rate as 59.94.
    const StreamSettingsTexts written = WriteStreamSettings(expected);
    EXPECT_EQ(ReadStreamSettings(written).settings, expected);
    EXPECT_EQ(written.video, QStringLiteral("mpeg2"));
    EXPECT_EQ(written.fps, QStringLiteral("59.94"));
}

TEST_F(StationFixture, StreamKeysSurviveSaveAndStartAndAbsentKeysGiveDefaults)
{
    // The file is written in GBK with CRLF line ends; it declares three channels but has no
    // section for Channel2, and prepare() still makes that channel.
    writeGbk(paths.systemDir + "Mult_Hd.ini",
             QStringLiteral("[Common]\r\nChannels=3\r\n[Channel0]\r\nTitle=A\r\n"
                            "[Channel1]\r\nStreamUrl=srt://:9000?mode=listener\r\nStreamAudio=aac\r\n"));
    prepare();
    ASSERT_EQ(station.channels.size(), 3u);
    EXPECT_EQ(station.channels[0].Stream, StreamSettings{}) << "a file without the keys: no stream";
    EXPECT_FALSE(station.channels[0].Stream.enabled());
    StreamSettings listener;
    listener.url = "srt://:9000?mode=listener";
    listener.audio = StreamSettings::Audio::Aac;
    EXPECT_EQ(station.channels[1].Stream, listener) << "absent keys take their defaults";
    EXPECT_FALSE(station.channels[1].StreamRefused);

    // After SaveConfiguration, each field is written as its own key in the channel's section, the
    // size as WIDTHxHEIGHT.
    StreamSettings hd{"udp://239.1.1.1:5000?ttl=4&iface=eth1", StreamSettings::Video::H264, 1920, 1080, 50, 1, 8000,
                      StreamSettings::Audio::Mp2, 192, 9000};
    station.channels[2].Stream = hd;
    ASSERT_TRUE(SaveConfiguration(station));
    const ProfileFile ini(paths.configFile());
    EXPECT_EQ(ini.readString("Channel0", "StreamUrl", "none"), QStringLiteral("none")) << "no stream keys for a channel without a stream";
    EXPECT_EQ(ini.readString("Channel2", "StreamSize", ""), QStringLiteral("1920x1080"));
    EXPECT_EQ(ini.readString("Channel2", "StreamMuxKbps", ""), QStringLiteral("9000"));

    // A fresh Station read from the same folders gets back all three channels' settings unchanged.
    Station again;
    PrepareStation(again, paths, now);
    EXPECT_EQ(again.channels[0].Stream, StreamSettings{});
    EXPECT_EQ(again.channels[1].Stream, listener);
    EXPECT_EQ(again.channels[2].Stream, hd);
}

TEST_F(StationFixture, HandEditedBadStreamIsRefusedAtTheStartAndKeptInTheFile)
{
    const QString file = paths.systemDir + "Mult_Hd.ini";
    // Port 70000 is out of range and 100 kb/s of mux is below the floor, yet only the URL refusal
    // is recorded, because the URL is checked first.
    writeGbk(file, QStringLiteral("[Common]\r\nChannels=2\r\n[Channel1]\r\nStreamUrl=udp://239.1.1.1:70000\r\n"
                                  "StreamVideo=h264\r\nStreamMuxKbps=100\r\n"));
    prepare();
    ASSERT_EQ(station.channels.size(), 2u);
    // Channel 0 has no section in the file, so it has no refusal.
    EXPECT_FALSE(station.channels[0].StreamRefused);
    ASSERT_TRUE(station.channels[1].StreamRefused);
    EXPECT_EQ(*station.channels[1].StreamRefused, (StreamRefusal{StreamField::Url, StreamProblem::PortOutOfRange, {}}));
    EXPECT_EQ(station.channels[1].Stream.url, QStringLiteral("udp://239.1.1.1:70000")) << "the record keeps what was refused";

    // Saving after a change to another field writes the refused URL and mux rate back as they were
    // read, next to the new title.
    station.channels[1].Title = QStringLiteral("Evening");
    ASSERT_TRUE(SaveConfiguration(station));
    const ProfileFile ini(file);
    EXPECT_EQ(ini.readString("Channel1", "StreamUrl", ""), QStringLiteral("udp://239.1.1.1:70000"));
    EXPECT_EQ(ini.readString("Channel1", "StreamMuxKbps", ""), QStringLiteral("100"));
    EXPECT_EQ(ini.readString("Channel1", "Title", ""), QStringLiteral("Evening"));
}

}  // namespace
