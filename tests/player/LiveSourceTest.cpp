// Live sources made at test time with gst-launch-1.0, sent and received on
// the loopback only; multicast only inside a network namespace of the test's own.
#include "LiveSender.h"

#include "player/DSVodPlayer.h"
#include "player/Gst.h"
#include "player/StreamFeed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Sets up GStreamer, then looks up each factory by name; it returns false at the first one missing
// and releases each factory it found.
bool hasElements(std::initializer_list<const char *> factories)
{
    EnsureGstreamer();
    for (const char *factory : factories) {
        GstElementFactory *found = gst_element_factory_find(factory);
        if (!found)
            return false;
        gst_object_unref(found);
    }
    return true;
}

// Polls the player (its MediaState drives its decks) until the condition holds; the time it took, or -1.
qint64 waitFor(TDSVodPlayer &player, const std::function<bool()> &condition, qint64 timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        player.MediaState();
        if (condition())
            return timer.elapsed();
        // A 20 ms pause between polls, so each returned time is only accurate to about that step.
        QThread::msleep(20);
    }
    return -1;
}

// Skips the test when the elements for the gst-launch sender are missing. Otherwise it makes a
// player with a callback that returns 2, initialises its device and sets its live sinks to Discard
// before any source is opened.
class LiveSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasElements({"x264enc", "mpegtsmux", "udpsink", "uridecodebin", "valve", "videotestsrc"}))
            GTEST_SKIP() << "the GStreamer elements for a test source are not installed";
        player = std::make_unique<TDSVodPlayer>([] { return 2; });
        ASSERT_TRUE(player->InitDevice());
        player->setLiveSinks(LiveSinks::Discard);
    }
    // OnAirFeed and PreparedFeed are optionals, so these helpers are false while no feed is
    // reported.
    bool onAir(LiveSourceFeed feed) const { return player->OnAirFeed() == feed; }
    bool prepared(LiveSourceFeed feed) const { return player->PreparedFeed() == feed; }

    std::unique_ptr<TDSVodPlayer> player;
    Sender sender;
};

TEST_F(LiveSource, UdpLossIsToldWithinASecondAndTheSourceComesBackInAnotherFormat)
{
    const int port = freePort();
    const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    const QStringList sink{"udpsink", "host=127.0.0.1", QStringLiteral("port=%1").arg(port)};
    sender.start(tsSender(Pattern{}, sink));

    player->setFileName(url);
    QElapsedTimer opening;
    opening.start();
    ASSERT_GE(player->Open(), 0);
    player->Play();
    // Measured across Open and Play together: neither may wait for data from the source.
    EXPECT_LT(opening.elapsed(), 300) << "opening a live source waits for nothing";
    EXPECT_EQ(player->MediaState(), F_PLAYING);
    ASSERT_GE(waitFor(*player, [&] { return onAir(LiveSourceFeed::Receiving); }, 8000), 0);

    sender.stop();
    // Polling starts right after the sender is killed, so toldAfter is the time from loss to
    // NoData.
    const qint64 toldAfter = waitFor(*player, [&] { return onAir(LiveSourceFeed::NoData); }, 3000);
    ASSERT_GE(toldAfter, 0);
    EXPECT_LE(toldAfter, 1000) << "no data is told within a second of the source stopping";
    EXPECT_EQ(player->MediaState(), F_PLAYING) << "a live source never ends by itself";

    // Another size and rate, now with sound: the same graph takes it.
    sender.start(tsSender(Pattern{"ball", 640, 360, 30, true}, sink));
    // The same opened player must pick up the restarted sender at 640x360, 30 frames per second,
    // now with sound, without being opened again.
    EXPECT_GE(waitFor(*player, [&] { return onAir(LiveSourceFeed::Receiving); }, 8000), 0);
    player->Close();
    // Close clears the on-air feed to no value at all, not to NoData.
    EXPECT_EQ(player->OnAirFeed(), std::nullopt);
}

// A relay on a channel that goes to air on its stream alone: held back while
// prepared, it reaches the channel's feed once it goes to air.
TEST_F(LiveSource, RelayReachesTheStreamFeedOnlyOnceOnAir)
{
    const QString feedName = QStringLiteral("live-feed-test");
    const std::shared_ptr<StreamFeed> feed = StreamFeed::named(feedName);
    // A second player whose callback returns 1. It is tied to the named feed before InitDevice,
    // and it is the only player in this test.
    TDSVodPlayer streamed([] { return 1; });
    streamed.setStreamFeed(feedName);
    ASSERT_TRUE(streamed.InitDevice());
    const int port = freePort();
    const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    sender.start(tsSender(Pattern{"ball", 320, 240, 25, true}, {"udpsink", "host=127.0.0.1", QStringLiteral("port=%1").arg(port)}));
    streamed.Prepare(url);
    ASSERT_GE(waitFor(streamed, [&] { return streamed.PreparedFeed() == LiveSourceFeed::Receiving; }, 10000), 0);
    // At 25 frames per second this waits long enough for about 7 pictures, had the prepared graph
    // passed any on.
    QThread::msleep(300);
    EXPECT_EQ(feed->pictures(), 0u) << "held back until it goes to air";

    streamed.setFileName(url);
    ASSERT_GE(streamed.Open(), 0);
    streamed.Play();
    // At least 10 pictures must reach the feed within 3 s once on air, at the sender's 320x240.
    EXPECT_GE(waitFor(streamed, [&] { return feed->pictures() >= 10; }, 3000), 0);
    EXPECT_EQ(feed->lastSize(), QSize(320, 240));
    streamed.Close();
}

TEST_F(LiveSource, PreparedSourceIsTriedUntilItSendsAndOpensAtOnce)
{
    const int port = freePort();
    const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    // Prepared before anything sends: the file name is kept at once, and the feed soon reports
    // NoData while the source keeps being tried.
    player->Prepare(url);
    EXPECT_EQ(player->PreparedFile(), url);
    ASSERT_GE(waitFor(*player, [&] { return prepared(LiveSourceFeed::NoData); }, 3000), 0) << "nothing sends yet";

    sender.start(tsSender(Pattern{}, {"udpsink", "host=127.0.0.1", QStringLiteral("port=%1").arg(port)}));
    ASSERT_GE(waitFor(*player, [&] { return prepared(LiveSourceFeed::Receiving); }, 10000), 0);

    player->setFileName(url);
    ASSERT_GE(player->Open(), 0);
    player->Play();
    // Read straight after Play with no polling, so the prepared graph must go to air already
    // receiving.
    EXPECT_EQ(player->OnAirFeed(), LiveSourceFeed::Receiving) << "the prepared graph went to air, connected";
    EXPECT_EQ(player->PreparedFeed(), std::nullopt);
    // Preparing the URL that is already on air leaves no prepared feed.
    player->Prepare(url);
    EXPECT_EQ(player->PreparedFeed(), std::nullopt) << "the source on air is not connected twice";
}

TEST_F(LiveSource, SrtCallerReconnectsToARestartedListener)
{
    if (!hasElements({"srtsrc", "srtsink"}))
        GTEST_SKIP() << "the GStreamer SRT elements are not installed (gstreamer1.0-plugins-bad)";
    const int port = freePort();
    // The sender is the SRT listener and the player the caller; wait-for-connection=false lets the
    // sender's pipeline run before any caller connects.
    const QStringList sink{"srtsink", QStringLiteral("uri=srt://127.0.0.1:%1?mode=listener").arg(port), "wait-for-connection=false"};
    sender.start(tsSender(Pattern{}, sink));
    player->setFileName(QStringLiteral("srt://127.0.0.1:%1?mode=caller").arg(port));
    ASSERT_GE(player->Open(), 0);
    player->Play();
    ASSERT_GE(waitFor(*player, [&] { return onAir(LiveSourceFeed::Receiving); }, 10000), 0);
    sender.stop();
    const qint64 toldAfter = waitFor(*player, [&] { return onAir(LiveSourceFeed::NoData); }, 3000);
    ASSERT_GE(toldAfter, 0);
    EXPECT_LE(toldAfter, 1000);
    sender.start(tsSender(Pattern{}, sink));
    // The longer 15 s limit gives the caller time to connect again to the listener restarted on
    // the same port.
    EXPECT_GE(waitFor(*player, [&] { return onAir(LiveSourceFeed::Receiving); }, 15000), 0);
}

// Runs the multicast case again inside a network namespace of its own, where
// the group's route is on that namespace's loopback.
TEST_F(LiveSource, MulticastWithItsInterfaceInsideANetworkNamespace)
{
    // This branch runs only in the child started below inside the namespace; it sends to and
    // receives from the multicast group on lo.
    if (qEnvironmentVariableIsSet("RAVELLE_IN_NETNS")) {
        const QString group = QStringLiteral("239.255.12.34");
        const int port = 5004;
        sender.start(tsSender(Pattern{}, {"udpsink", "host=" + group, QStringLiteral("port=%1").arg(port),
                                          "multicast-iface=lo", "auto-multicast=true", "ttl-mc=0"}));
        player->setFileName(QStringLiteral("udp://%1:%2?iface=lo").arg(group).arg(port));
        ASSERT_GE(player->Open(), 0);
        player->Play();
        EXPECT_GE(waitFor(*player, [&] { return onAir(LiveSourceFeed::Receiving); }, 8000), 0);
        return;
    }
    QProcess probe;
    // A trial run of unshare -n shows whether this process may make a network namespace at all.
    probe.start(QStringLiteral("unshare"), {"-n", "true"});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "unshare -n is not permitted here: the multicast case needs a network namespace of its own";
    const QString self = QCoreApplication::applicationFilePath();
    const QString script = QStringLiteral(
        "ip link set lo up && ip link set lo multicast on && ip route add 239.0.0.0/8 dev lo && "
        "RAVELLE_IN_NETNS=1 exec \"$0\" --gtest_filter=LiveSource.MulticastWithItsInterfaceInsideANetworkNamespace");
    QProcess inside;
    inside.setProcessChannelMode(QProcess::ForwardedChannels);
    // The binary's path follows the script, so sh gives it to the script as $0.
    inside.start(QStringLiteral("unshare"), {"-n", "sh", "-c", script, self});
    ASSERT_TRUE(inside.waitForFinished(60000));
    // The child's exit code is the result of the test that ran inside the namespace.
    EXPECT_EQ(inside.exitCode(), 0) << "the case inside the namespace failed (its output is above)";
}

}  // namespace
