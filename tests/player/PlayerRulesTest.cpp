/*
 * Checks the player's rules without any media: how a 0 to 100 volume maps to a level on each
 * output, how failures map to numbers and back, and which state a poll reports from the stored
 * state, the graph's state and the position.
 */
#include "player/PlayerResult.h"
#include "player/PolledState.h"
#include "player/VolumeLevels.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerRules, HdVolumeFormula)
{
    // Full volume is level 0 and volume 0 is -10000; a true second argument gives -10000 whatever
    // the volume.
    EXPECT_EQ(HdVolumeLevel(100, false), 0);
    EXPECT_EQ(HdVolumeLevel(50, false), -752);
    EXPECT_EQ(HdVolumeLevel(1, false), -4989);
    EXPECT_EQ(HdVolumeLevel(0, false), -10000);
    EXPECT_EQ(HdVolumeLevel(100, true), -10000);
    EXPECT_EQ(HdVolumeLevel(37, true), -10000);
}

TEST(PlayerRules, CardVolumeTable)
{
    EXPECT_EQ(CardVolumeLevel(100, false), 0);
    EXPECT_EQ(CardVolumeLevel(10, false), -1045);
    // 3 is the lowest volume with a level above -10000; 2 and below are silent.
    EXPECT_EQ(CardVolumeLevel(3, false), -1698);
    EXPECT_EQ(CardVolumeLevel(2, false), -10000);
    EXPECT_EQ(CardVolumeLevel(0, false), -10000);
    EXPECT_EQ(CardVolumeLevel(50, false), -301);
    EXPECT_EQ(CardVolumeLevel(100, true), -10000);
}

// Every failure keeps the number its callers read, and a number read back
// names the same failure; unknown chain codes stay failures of their chain.
TEST(PlayerRules, FailuresKeepTheirNumbers)
{
    const struct {
        PlayerFailure kind;
        int code;
    } cases[] = {
        {PlayerFailure::NoOutput, -100},       {PlayerFailure::NoFile, -200},
        {PlayerFailure::FilterRaised, -300},   {PlayerFailure::NoVideoStream, -5},
        {PlayerFailure::DecoderNoInput, -111}, {PlayerFailure::DecoderRefused, -11},
        {PlayerFailure::RendererRefused, -12},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PlayerFailureCode(c.kind), c.code) << PlayerFailureName(c.kind);
        // Each code is read back with a path and a reason, and both must appear in the message.
        const PlayerResult read = PlayerResult::fromCode(c.code, QStringLiteral("/media/a.mpg"), QStringLiteral("why"));
        EXPECT_EQ(read.kind, c.kind) << c.code;
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.message.contains(QStringLiteral("/media/a.mpg")) && read.message.contains(QStringLiteral("why")))
            << qPrintable(read.message);
    }
    // -6 is in no row above, so it reads as ChainFailed and keeps its own number; code 3 reads as
    // ok and also keeps its number.
    EXPECT_EQ(PlayerResult::fromCode(-6, QStringLiteral("x")).kind, PlayerFailure::ChainFailed);
    EXPECT_EQ(PlayerResult::fromCode(-6, QStringLiteral("x")).code, -6);
    EXPECT_TRUE(PlayerResult::fromCode(3, QStringLiteral("x")).ok());
    EXPECT_EQ(PlayerResult::fromCode(3, QStringLiteral("x")).code, 3);
}

TEST(PlayerRules, PolledState)
{
    using S = MediaGraph::State;
    struct Case {
        const char *what;
        TSigmaStates stored;
        S graph;
        int position, length;
        bool finished;
        TSigmaStates expected;
    } cases[] = {
        {"length 0 never ends", F_PLAYING, S::Running, 5000, 0, false, F_PLAYING},
        {"501 ms before the end plays", F_PLAYING, S::Running, 9499, 10000, false, F_PLAYING},
        {"500 ms before the end has ended", F_PLAYING, S::Running, 9500, 10000, false, F_ENDED},
        {"a running graph after a seek plays", F_PAUSED, S::Running, 1, 10000, false, F_PLAYING},
        {"a stream that ended early has ended", F_PLAYING, S::Running, 1000, 10000, true, F_ENDED},
        {"a paused graph", F_PLAYING, S::Paused, 1000, 10000, false, F_PAUSED},
        {"a stopped graph keeps the stored state", F_READY, S::Stopped, 0, 10000, false, F_READY},
    };
    // The end counts from 500 ms before the length (9500 of 10000 has ended, 9499 still plays), a
    // length of 0 never ends, a finished stream ends early, and a stopped graph leaves the stored
    // state as it was.
    for (const Case &c : cases)
        EXPECT_EQ(PolledState(c.stored, c.graph, c.position, c.length, c.finished), c.expected) << c.what;
}

}  // namespace
