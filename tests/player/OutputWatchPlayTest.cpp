// The on-air watch fed by a real channel output: clips made here with ffmpeg
// carry a black, a frozen and a silent stretch in their middle; each alarm
// rises once its duration has passed and falls soon after the stretch ends.
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"
#include "player/OutputTap.h"
#include "watch/OutputWatch.h"
#include "watch/WatchClock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

struct Edge {
    double at;  // seconds since the clip went to air
    bool raised;
};

// 20 s of 352x288 MPEG-2 at 25 frames a second with a tone: moving test
// pictures, black 3-6 s, a still picture 8-13.5 s, no sound 13.5-17.5 s.
QString faultyClip(const QTemporaryDir &dir)
{
    const QString out = dir.filePath(QStringLiteral("faults.mpg"));
    const QString size = QStringLiteral("size=352x288:rate=25:duration=");
    QStringList args{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")};
    for (const QString &video : {QStringLiteral("testsrc=") + size + "3", QStringLiteral("color=c=black:") + size + "3",
                                 QStringLiteral("testsrc=") + size + "2", QStringLiteral("smptebars=") + size + "5.5",
                                 QStringLiteral("testsrc=") + size + "6.5"})
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << video;
    for (const QString &audio : {QStringLiteral("sine=frequency=440:sample_rate=48000:duration=13.5"),
                                 QStringLiteral("aevalsrc=0:s=48000:d=4"),
                                 QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2.5")})
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << audio;
    args << QStringLiteral("-filter_complex")
         << QStringLiteral("[0:v][1:v][2:v][3:v][4:v]concat=n=5:v=1:a=0[v];[5:a][6:a][7:a]concat=n=3:v=0:a=1[a]")
         << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]")
         << QStringLiteral("-c:v") << QStringLiteral("mpeg2video") << QStringLiteral("-q:v") << QStringLiteral("2")
         << QStringLiteral("-g") << QStringLiteral("12") << QStringLiteral("-c:a") << QStringLiteral("mp2")
         << QStringLiteral("-b:a") << QStringLiteral("128k") << QStringLiteral("-f") << QStringLiteral("mpeg") << out;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    const bool made = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    return made ? out : QString();
}

class OutputWatchPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the test display";
        ASSERT_TRUE(dir.isValid());
        clip = faultyClip(dir);
        ASSERT_FALSE(clip.isEmpty());
        window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_NativeWindow);
        window->setGeometry(0, 0, 352, 288);
        window->show();
        Pump(200);
        player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(qint64(window->winId()));
        ASSERT_TRUE(player->InitDevice());
    }
    void TearDown() override
    {
        if (player)
            WatchPlayerOutput(player->PlayerNumber(), nullptr);
    }

    // Plays the clip with the watch on its output for seconds, evaluating every
    // 100 ms as the station does; during(elapsed seconds) runs at each evaluation.
    template <typename During>
    std::map<WatchKind, std::vector<Edge>> play(const WatchSettings &settings, double seconds, During during)
    {
        auto watch = std::make_shared<OutputWatch>(settings);
        WatchPlayerOutput(player->PlayerNumber(), watch);
        player->setFileName(clip);
        EXPECT_EQ(player->Open(), 0);
        const qint64 start = WatchClockMs();
        player->Play();
        std::map<WatchKind, std::vector<Edge>> edges;
        for (qint64 now = start; now - start < qint64(seconds * 1000); now = WatchClockMs()) {
            const double elapsed = double(now - start) / 1000.0;
            during(elapsed);
            for (const auto &c : watch->evaluate(now, player->MediaState() == F_PLAYING))
                edges[c.kind].push_back({elapsed, c.raised});
            Pump(100);
        }
        player->Close();
        return edges;
    }

    QTemporaryDir dir;
    QString clip;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TDSVodPlayer> player;
};

void expectOneAlarm(const std::vector<Edge> &edges, double riseFrom, double fallFrom)
{
    QStringList seen;
    for (const Edge &e : edges)
        seen << QStringLiteral("%1 at %2 s").arg(e.raised ? "rose" : "fell").arg(e.at);
    SCOPED_TRACE(seen.join(QStringLiteral(", ")).toStdString());
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_TRUE(edges[0].raised);
    EXPECT_GE(edges[0].at, riseFrom - 0.1);
    EXPECT_LE(edges[0].at, riseFrom + 1.0) << "rises within a second of lasting its duration";
    EXPECT_FALSE(edges[1].raised);
    EXPECT_GE(edges[1].at, fallFrom - 0.1);
    EXPECT_LE(edges[1].at, fallFrom + 2.0) << "falls within two seconds of the fault's end";
}

TEST_F(OutputWatchPlay, BlackFrozenAndSilentStretchesRiseAndFallOnTime)
{
    WatchSettings settings;
    settings.seconds = {2, 4, 2, 1};  // black, freeze, silence, stall
    const auto edges = play(settings, 19.5, [](double) {});
    EXPECT_EQ(edges.count(WatchKind::Stall), 0u);
    ASSERT_EQ(edges.count(WatchKind::Black), 1u);
    SCOPED_TRACE("black");
    expectOneAlarm(edges.at(WatchKind::Black), 3 + 2, 6);
    ASSERT_EQ(edges.count(WatchKind::Freeze), 1u);
    SCOPED_TRACE("freeze");
    expectOneAlarm(edges.at(WatchKind::Freeze), 8 + 4, 13.5);
    ASSERT_EQ(edges.count(WatchKind::Silence), 1u);
    SCOPED_TRACE("silence");
    expectOneAlarm(edges.at(WatchKind::Silence), 13.5 + 2, 17.5);
    EXPECT_FALSE(LatestOutputPicture(player->PlayerNumber()).isNull());
}

// The channel plays on, but nothing reaches its output for three seconds.
TEST_F(OutputWatchPlay, AnOutputThatStopsRaisesStallUntilItMovesAgain)
{
    WatchSettings settings;
    settings.seconds = {0, 0, 0, 1};
    gulong block = 0;
    GstPad *in = nullptr;
    const auto edges = play(settings, 14, [&](double elapsed) {
        if (elapsed >= 2.0 && !block && !in) {
            GstElement *renderer = gst_bin_get_by_name(
                GST_BIN(player->Graph()->pipeline()), QStringLiteral("Video_Render %1").arg(player->PlayerNumber()).toLatin1().constData());
            ASSERT_NE(renderer, nullptr);
            in = gst_element_get_static_pad(renderer, "In");
            gst_object_unref(renderer);
            block = gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, nullptr, nullptr, nullptr);
        }
        if (elapsed >= 5.0 && block) {
            gst_pad_remove_probe(in, block);
            block = 0;
        }
    });
    if (in)
        gst_object_unref(in);
    // Once released, the output moves again; the decoder may then drop the
    // frames it is late for, a second short stall the watch rightly reports.
    // Nothing stands at the end.
    ASSERT_EQ(edges.count(WatchKind::Stall), 1u);
    std::vector<Edge> stall = edges.at(WatchKind::Stall);
    ASSERT_GE(stall.size(), 2u);
    EXPECT_FALSE(stall.back().raised);
    stall.resize(2);
    expectOneAlarm(stall, 2 + 1, 5);
}

}  // namespace
