/*
 * Checks the player's pin-selection rules on plain lists of named pins, with no media graph:
 * stream pins found by name, the n-th output pin, audio pin order and codec kind, audio pin counts
 * and which sound devices count.
 */
#include "player/PinRules.h"

#include <gtest/gtest.h>

namespace {

// An output pin whose audio flag defaults to false, so the stream-pin cases below are matched on
// their names alone.
PinInfo out(const char *name, bool audio = false)
{
    return {QString::fromLatin1(name), true, audio};
}
PinInfo in(const char *name)
{
    return {QString::fromLatin1(name), false, false};
}

// n counts from 1 among matching pins, and expected is the index in pins or -1 when there is no
// n-th match; e.g. out("Audio"), out("Stream 02") with n=2 gives index 1.
struct StreamPinCase {
    const char *what;
    std::vector<PinInfo> pins;
    bool output;
    StreamKind kind;
    int n;
    int expected;
};

TEST(PinRules, FindStreamPinAppliesNameRules)
{
    const std::vector<StreamPinCase> cases = {
        {"Audio 0xC0 counts as audio", {in("Input"), out("Video 0xE0"), out("Audio 0xC0")}, true, StreamKind::Audio, 1, 2},
        {"Main counts as video", {in("Input"), out("Main"), out("Audio")}, true, StreamKind::Video, 1, 1},
        {"Stream 02 is the second audio pin", {out("Audio"), out("Stream 02")}, true, StreamKind::Audio, 2, 1},
        {"Stream 02 alone is no first audio pin", {out("Video"), out("Stream 02")}, true, StreamKind::Audio, 1, -1},
        {"AC3, PCM and ') A' count", {out("x AC3"), out("pcm"), out("01) A")}, true, StreamKind::Audio, 3, 2},
        {"' n' counts for the n-th", {out("Video"), out("Track 2")}, true, StreamKind::Audio, 2, -1},
        {"' n' counts", {out("Track 1")}, true, StreamKind::Audio, 1, 0},
        {"input direction counts every pin", {out("Video"), in("In"), in("Other")}, false, StreamKind::Video, 2, 2},
        {"no video pin", {out("Audio"), out("Subtitle")}, true, StreamKind::Video, 1, -1},
    };
    for (const StreamPinCase &c : cases)
        EXPECT_EQ(FindStreamPinIndex(c.pins, c.output, c.kind, c.n), c.expected) << c.what;
}

// Among outputs, n=1 is Audio at index 1, but n=2 gives -1: the search ends at Video, so Late is
// never reached.
TEST(PinRules, FindNthPinStopsAtTheFirstVideoPin)
{
    const std::vector<PinInfo> pins = {in("In"), out("Audio"), out("Video"), out("Late")};
    EXPECT_EQ(FindNthPinIndex(pins, true, 1), 1);
    EXPECT_EQ(FindNthPinIndex(pins, true, 2), -1);
    EXPECT_EQ(FindNthPinIndex(pins, false, 1), 0);
}

// Two audio pins are taken in name order, so track 0 is Audio 1 at index 2; three are kept in list
// order, so track 0 is Audio 3 at index 0.
TEST(PinRules, FindAudioPinOrdersTwoPinsByNameAndKeepsThreeInOrder)
{
    const std::vector<PinInfo> two = {out("Video", false), out("Audio 2", true), out("Audio 1", true)};
    EXPECT_EQ(FindAudioPinIndex(two, 0).index, 2);
    EXPECT_EQ(FindAudioPinIndex(two, 1).index, 1);
    EXPECT_EQ(FindAudioPinIndex(two, 2).index, -1);

    const std::vector<PinInfo> three = {out("Audio 3", true), out("Audio 2", true), out("Audio 1", true)};
    EXPECT_EQ(FindAudioPinIndex(three, 0).index, 0);
    EXPECT_EQ(FindAudioPinIndex(three, 2).index, 2);
}

TEST(PinRules, AudioKindFollowsTheLastCodecNamed)
{
    EXPECT_EQ(FindAudioPinIndex({out("Audio 1 (AC3)", true)}, 0).audioKind, 2);
    EXPECT_EQ(FindAudioPinIndex({out("Audio 1 (AC3)", true), out("Audio 2 (AAC)", true)}, 0).audioKind, 3);
    EXPECT_EQ(FindAudioPinIndex({out("Audio 1", true)}, 0).audioKind, 0);
}

// Only outputs flagged as audio count: an input pin or an unflagged name adds nothing.
TEST(PinRules, CountAudioPinsCountsOutputsOfferingAudio)
{
    EXPECT_EQ(CountAudioPins({out("Video"), out("A", true), out("B", true), in("In")}), 2);
    EXPECT_EQ(CountAudioPins({out("Video")}), 0);
}

// Each row gives a device name, whether it is walked as the primary device, and whether
// AudioDeviceCounts should accept it.
TEST(PinRules, AudioDeviceWalk)
{
    struct Case {
        const char *name;
        bool primary;
        bool counts;
    } cases[] = {
        {"Built-in Audio Analog Stereo", true, true},
        {"Default output", true, false},
        {"Maya44 USB", true, false},
        {"MAYA 44 wave", false, true},
        {"hw:0,0 Analog", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AudioDeviceCounts(QString::fromLatin1(c.name), c.primary), c.counts) << c.name;
}

}  // namespace
