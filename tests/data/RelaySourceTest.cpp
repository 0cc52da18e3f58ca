#include "data/RelaySource.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "platform/GbkText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RelaySource, AcceptsTheLiveKindsAndSaysWhyOthersAreRefused)
{
    struct Case {
        const char *url;
        const char *problem;  // "" when it can be relayed
    };
    for (const Case c : {
             Case{"udp://127.0.0.1:5004", ""},
             Case{"udp://239.1.2.3:5004?iface=lo", ""},
             Case{"udp://[::1]:5004", ""},
             Case{"srt://127.0.0.1:7001", ""},
             Case{"srt://:7001?mode=listener", ""},
             Case{"srt://127.0.0.1:7001?mode=caller&passphrase=abcdefghij", ""},
             Case{"rtsp://user:pw@127.0.0.1:8554/live", ""},
             Case{"rtsp://127.0.0.1/live", ""},
             Case{"https://127.0.0.1/live/index.m3u8", ""},
             Case{"", "RelayNoSource"},
             Case{"/media/news.mpg", "RelayUnsupportedKind"},
             Case{"rtmp://127.0.0.1/live", "RelayUnsupportedKind"},
             Case{"file:///media/news.mpg", "RelayUnsupportedKind"},
             Case{"udp://127.0.0.1", "RelayUdpForm"},
             Case{"udp://127.0.0.1:0", "RelayUdpForm"},
             Case{"udp://:5004", "RelayUdpForm"},
             Case{"udp://127.0.0.1:5004?iface=", "RelayUdpForm"},
             Case{"udp://127.0.0.1:99999", "RelayMalformed"},
             Case{"udp://127.0.0.1:5004/\xe6\x96\xb0", "RelayMalformed"},
             Case{"srt://:7001", "RelaySrtForm"},
             Case{"srt://127.0.0.1", "RelaySrtForm"},
             Case{"srt://127.0.0.1:7001?mode=rendezvous", "RelaySrtMode"},
             Case{"http://127.0.0.1/", "RelayHlsForm"},
             Case{"rtsp:///live", "RelayMalformed"},
         }) {
        EXPECT_EQ(RelaySourceProblem(QString::fromUtf8(c.url)), QString::fromUtf8(c.problem)) << c.url;
    }
    EXPECT_TRUE(LooksLikeRelaySource(QStringLiteral("UDP://x")));
    EXPECT_FALSE(LooksLikeRelaySource(QStringLiteral("D:\\media\\a.mpg")));
    EXPECT_EQ(RelaySourceInterface(QStringLiteral("udp://239.1.2.3:5004?iface=lo")), QStringLiteral("lo"));
}

TEST(RelaySource, ShownWithoutItsSecrets)
{
    struct Case {
        const char *url;
        const char *shown;
    };
    for (const Case c : {
             Case{"rtsp://anchor:s3cret@127.0.0.1:8554/news", "rtsp://***@127.0.0.1:8554/news"},
             Case{"srt://127.0.0.1:7001?mode=caller&passphrase=s3cret", "srt://127.0.0.1:7001?mode=caller&passphrase=***"},
             Case{"https://127.0.0.1/a.m3u8?token=s3cret&x=1", "https://127.0.0.1/a.m3u8?token=***&x=1"},
             Case{"udp://127.0.0.1:5004", "udp://127.0.0.1:5004"},
             Case{"rtsp://anchor:s3cret@127.0.0.1:99999/news", "rtsp://***@127.0.0.1:99999/news"},
             Case{"a@b //x:y", "a@b //x:y"},
         }) {
        EXPECT_EQ(RelaySourceForDisplay(QString::fromUtf8(c.url)), QString::fromUtf8(c.shown)) << c.url;
    }
}

// A relay row keeps its set time through the file and anchors the times like a timed start.
TEST(RelaySource, RelayRowKeepsItsSetTimeAndAnchorsTheTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2013-05-07.lst");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(unicodeToGbk(QStringLiteral("relay\t定时转播\t00:30:00\t19:00:00\tudp://127.0.0.1:5004\t0\t0\t2\t\r\n"
                              "next\t顺播\t00:05:00\t2013-05-07 10:00:00\t/m/a.mpg\t0\t0\t2\t\r\n")
                   ));
    file.close();
    ProgramSchedule list;
    ASSERT_TRUE(LoadProgramSchedule(list, path));
    AppendEndRow(list, false);
    ASSERT_FALSE(ComputeTimes(list).has_value());
    EXPECT_EQ(list[0].FixedTime, QStringLiteral("19:00:00"));
    EXPECT_EQ(list[0].StartTime, QStringLiteral("19:00:00"));
    EXPECT_EQ(list[0].EndTime, QStringLiteral("19:30:00"));
    EXPECT_EQ(list[1].StartTime, QStringLiteral("19:30:00"));
}
