#include "platform/ProfileFile.h"
#include "watch/OutputWatch.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

constexpr int kW = 64;
constexpr int kH = 36;

LumaPicture flat(std::uint8_t y)
{
    return {kW, kH, std::vector<std::uint8_t>(kW * kH, y)};
}

// A moving picture: a bright bar that travels a column per frame over a mid grey.
LumaPicture moving(int frame)
{
    LumaPicture p = flat(110);
    for (int row = 0; row < kH; ++row)
        for (int dx = 0; dx < 6; ++dx)
            p.luma[std::size_t(row * kW + (frame + dx) % kW)] = 220;
    return p;
}

// A dark scene: near black, a small moving highlight and grain that changes every frame.
LumaPicture darkScene(int frame)
{
    LumaPicture p = flat(22);
    for (std::size_t i = 0; i < p.luma.size(); ++i)
        p.luma[i] = std::uint8_t(18 + (i * 7 + std::size_t(frame) * 13) % 9);
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            p.luma[std::size_t((10 + dy) * kW + (frame + dx) % kW)] = 200;
    return p;
}

// White caption text on black, standing still.
LumaPicture caption()
{
    LumaPicture p = flat(16);
    for (int row = 15; row < 20; ++row)
        for (int col = 8; col < 56; col += 2)
            p.luma[std::size_t(row * kW + col)] = 235;
    return p;
}

struct Output {
    bool frame = true;  // a frame reaches the output
    std::function<LumaPicture(int frame)> picture = moving;
    double peakDbfs = -12.0;
    bool sound = true;
    bool watching = true;
};

struct Edge {
    qint64 at;
    bool raised;
};

// Plays the output through a watch for the given seconds: 25 frames a second,
// a sampled picture every 200 ms, sound every 20 ms, evaluations every 250 ms.
// Returns every rise and fall per kind, in milliseconds from the start.
std::map<WatchKind, std::vector<Edge>> play(OutputWatch &watch, double seconds,
                                            const std::function<Output(qint64 ms)> &at)
{
    std::map<WatchKind, std::vector<Edge>> edges;
    int frame = 0;
    for (qint64 ms = 0; ms <= qint64(seconds * 1000); ms += 10) {
        const Output o = at(ms);
        if (ms % 40 == 0 && o.frame) {
            watch.frameShown(ms);
            if (ms % 200 == 0)
                watch.pictureSampled(ms, o.picture(frame));
            ++frame;
        }
        if (ms % 20 == 0 && o.sound)
            watch.soundLevel(ms, o.peakDbfs);
        if (ms % 250 == 0)
            for (const auto &c : watch.evaluate(ms, o.watching))
                edges[c.kind].push_back({ms, c.raised});
    }
    return edges;
}

bool within(qint64 t, qint64 from, qint64 to)
{
    return t >= from && t <= to;
}

// Each fault in the middle of ordinary output, lasting longer than its duration:
// its alarm rises within a second of lasting the duration and falls within two
// seconds of the fault's end; no other alarm moves.
TEST(OutputWatch, EachFaultRisesAfterItsDurationAndFallsAfterItsEnd)
{
    struct Case {
        WatchKind kind;
        qint64 from, to;  // the fault, ms
        std::function<void(Output &, qint64 ms)> fault;
    };
    const LumaPicture frozen = moving(3);
    const std::vector<Case> cases = {
        {WatchKind::Black, 10000, 17000, [](Output &o, qint64) { o.picture = [](int) { return flat(16); }; }},
        {WatchKind::Freeze, 10000, 22000, [frozen](Output &o, qint64) { o.picture = [frozen](int) { return frozen; }; }},
        {WatchKind::Silence, 10000, 22000, [](Output &o, qint64) { o.peakDbfs = -75.0; }},
        {WatchKind::Silence, 10000, 22000, [](Output &o, qint64) { o.sound = false; }},
        {WatchKind::Stall, 10000, 13000, [](Output &o, qint64) { o.frame = false; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WatchKindName(c.kind));
        OutputWatch watch;
        const auto edges = play(watch, 30, [&](qint64 ms) {
            Output o;
            if (ms >= c.from && ms < c.to)
                c.fault(o, ms);
            return o;
        });
        const qint64 duration = WatchSettings{}.durationMs(c.kind);
        ASSERT_EQ(edges.size(), 1u);
        const auto &e = edges.at(c.kind);
        ASSERT_EQ(e.size(), 2u);
        EXPECT_TRUE(e[0].raised);
        EXPECT_TRUE(within(e[0].at, c.from + duration, c.from + duration + 1000)) << e[0].at;
        EXPECT_FALSE(e[1].raised);
        EXPECT_TRUE(within(e[1].at, c.to, c.to + 2000)) << e[1].at;
        EXPECT_EQ(watch.raisedCount(c.kind), 1u);
    }
}

// A dark scene and a still caption are no faults while they last less than the
// durations; nor is a dark scene that moves, however long.
TEST(OutputWatch, DarkScenesAndStillCaptionsShorterThanTheDurationsRaiseNothing)
{
    const LumaPicture still = caption();
    struct Case {
        const char *name;
        std::function<LumaPicture(int)> picture;
        qint64 lengthMs;
    };
    const std::vector<Case> cases = {
        {"moving dark scene", darkScene, 60000},
        {"black shorter than its duration", [](int) { return flat(17); }, 4500},
        {"still caption", [still](int) { return still; }, 9000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutputWatch watch;
        const auto edges = play(watch, 80, [&](qint64 ms) {
            Output o;
            if (ms >= 5000 && ms < 5000 + c.lengthMs)
                o.picture = c.picture;
            return o;
        });
        EXPECT_TRUE(edges.empty());
    }
}

// Paused, stopped or with the engine off the channel is not watched: what stood
// falls at once, and watching again starts afresh (no stall for the time it rested).
TEST(OutputWatch, AnUnwatchedChannelRaisesNothingAndStartsAfresh)
{
    OutputWatch watch;
    const auto edges = play(watch, 40, [](qint64 ms) {
        Output o;
        if (ms >= 5000 && ms < 32000)
            o.picture = [](int) { return flat(16); };
        if (ms >= 12000 && ms < 25000) {  // paused: no frames, no sound
            o.watching = false;
            o.frame = false;
            o.sound = false;
        }
        return o;
    });
    ASSERT_EQ(edges.size(), 1u);
    const auto &black = edges.at(WatchKind::Black);
    ASSERT_EQ(black.size(), 4u);
    EXPECT_TRUE(within(black[0].at, 10000, 11000));
    EXPECT_EQ(black[1].at, 12000);  // fell at the pause
    EXPECT_FALSE(black[1].raised);
    // Still black after the resume at 25 s: five seconds more; the picture comes back at 32 s.
    EXPECT_TRUE(black[2].raised);
    EXPECT_TRUE(within(black[2].at, 30000, 31000)) << black[2].at;
    EXPECT_TRUE(within(black[3].at, 32000, 34000)) << black[3].at;
}

TEST(OutputWatch, ADurationOfZeroTurnsItsKindOff)
{
    WatchSettings settings;
    settings.seconds[std::size_t(WatchKind::Stall)] = 0;
    OutputWatch watch(settings);
    const auto edges = play(watch, 10, [](qint64 ms) {
        Output o;
        o.frame = ms < 2000;
        return o;
    });
    EXPECT_TRUE(edges.empty());
}

TEST(OutputWatch, SettingsComeFromTheChannelsSectionAndRefuseValuesOutOfRange)
{
    QTemporaryDir dir;
    ProfileFile ini(dir.filePath(QStringLiteral("Mult_Hd.ini")));
    ini.writeString(QStringLiteral("Channel1"), QStringLiteral("WatchBlack"), QStringLiteral("8"));
    ini.writeString(QStringLiteral("Channel1"), QStringLiteral("WatchFreeze"), QStringLiteral("0"));
    ini.writeString(QStringLiteral("Channel1"), QStringLiteral("WatchSilence"), QStringLiteral("3601"));
    ini.writeString(QStringLiteral("Channel1"), QStringLiteral("WatchStall"), QStringLiteral("-1"));
    ini.writeString(QStringLiteral("Channel1"), QStringLiteral("WatchDtr"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Channel0"), QStringLiteral("WatchBlack"), QStringLiteral("five"));

    QStringList problems;
    const WatchSettings one = ReadWatchSettings(ini, 1, &problems);
    EXPECT_EQ(one.seconds[std::size_t(WatchKind::Black)], 8);
    EXPECT_FALSE(one.enabled(WatchKind::Freeze));
    EXPECT_EQ(one.seconds[std::size_t(WatchKind::Silence)], 10);  // refused: the default stands
    EXPECT_EQ(one.seconds[std::size_t(WatchKind::Stall)], 1);
    EXPECT_TRUE(one.dtr);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("WatchSilence")) && problems[0].contains(QStringLiteral("3601")));

    problems.clear();
    const WatchSettings zero = ReadWatchSettings(ini, 0, &problems);
    EXPECT_EQ(zero.seconds[std::size_t(WatchKind::Black)], 5);
    EXPECT_FALSE(zero.dtr);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(CheckWatchValue(0, WatchKind::Stall, QStringLiteral("2")).isEmpty());
}

}  // namespace
