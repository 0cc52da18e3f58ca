/*
 * Checks the pure clock rules of playout: when the on-screen clock turns on or off for each
 * show-time mode, when a channel's timed stop falls due, and when the daily power-off falls due
 * along with its label text. Each test runs a table or a short series of inputs through one rule
 * function and reports a failing row by its inputs.
 */
#include "playout/ClockRules.h"

#include <gtest/gtest.h>

TEST(ClockRules, ClockOverlayFollowsShowTimeMode)
{
    struct Case {
        int mode;
        const char *time;
        bool before;
        bool after;
        bool switchedOff;
    };
    // Each row gives the showing state before a tick and the expected state after it. Mode 0 turns
    // on from 09:59:30 and off at 10:00:29, flagging the switch-off. Mode 1 does the same around
    // the half hour, mode 2 around both the hour and the half hour, and mode 3 only switches off.
    // Mode 7, outside these, leaves a showing clock showing.
    const Case cases[] = {
        {0, "09:59:29", false, false, false}, {0, "09:59:30", false, true, false},
        {0, "10:00:28", true, true, false},   {0, "10:00:29", true, false, true},
        {0, "10:00:45", false, false, true},  {0, "10:01:00", false, false, false},
        {0, "10:29:30", false, false, false}, {1, "10:29:30", false, true, false},
        {1, "10:30:29", true, false, true},   {1, "10:59:30", false, false, false},
        {2, "10:29:30", false, true, false},  {2, "10:59:45", false, true, false},
        {2, "11:00:29", true, false, true},   {2, "11:30:29", true, false, true},
        {3, "09:59:45", false, false, true},  {3, "10:00:00", true, false, true},
        {7, "09:59:45", true, true, false},
    };
    for (const Case &c : cases) {
        const TimeShowingStep step = NextTimeShowing(c.mode, QTime::fromString(c.time, "HH:mm:ss"), c.before);
        EXPECT_EQ(step.showing, c.after) << "mode " << c.mode << " at " << c.time;
        EXPECT_EQ(step.switchedOff, c.switchedOff) << "mode " << c.mode << " at " << c.time;
    }
}

TEST(ClockRules, TimedStopWindowIsThreeSecondsInclusive)
{
    TPlayerProperty channel;
    channel.TimeStopTV = true;
    // The stop is due from the stop second through three seconds after it, both ends included, so
    // 18:00:00 is due at 18:00:03 but not at 18:00:04. The window wraps midnight, so 23:59:59 is
    // still due at 00:00:02. A time without seconds still matches, while unparsable or empty text
    // is never due.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"18:00:00", "17:59:59", false}, {"18:00:00", "18:00:00", true},  {"18:00:00", "18:00:03", true},
        {"18:00:00", "18:00:04", false}, {"23:59:59", "00:00:02", true},  {"23:59:59", "00:00:03", false},
        {"18:00", "18:00:02", true},     {"garbage", "18:00:00", false},  {"", "00:00:00", false},
    };
    for (const auto &[stop, now, due] : cases) {
        channel.StopTVTime = QString::fromLatin1(stop);
        EXPECT_EQ(TimedStopDue(channel, QTime::fromString(now, "HH:mm:ss")), due) << stop << " at " << now;
    }
    channel.TimeStopTV = false;
    channel.StopTVTime = QStringLiteral("18:00:00");
    // With TimeStopTV off, a time inside the window is not due.
    EXPECT_FALSE(TimedStopDue(channel, QTime(18, 0, 1)));
}

TEST(ClockRules, PowerOffMatchesTheSecondAsText)
{
    TParameterInfo params;
    params.ShutDownToday = true;
    params.ShutDownTime = QStringLiteral("23:59:59");
    // Milliseconds are ignored, so 23:59:59.500 still matches 23:59:59.
    EXPECT_TRUE(PowerOffDue(params, QTime(23, 59, 59, 500)));
    EXPECT_FALSE(PowerOffDue(params, QTime(23, 59, 58)));
    params.ShutDownTime = QStringLiteral("7:00:00");  // not two digits: never matches
    EXPECT_FALSE(PowerOffDue(params, QTime(7, 0, 0)));
    params.ShutDownTime = QStringLiteral("07:00:00");
    params.ShutDownToday = false;
    EXPECT_FALSE(PowerOffDue(params, QTime(7, 0, 0)));
    EXPECT_EQ(CloseTimeText(params), QStringLiteral("请设置关机时间"));
    params.ShutDownToday = true;
    EXPECT_EQ(CloseTimeText(params), QStringLiteral("关机时间：07:00:00"));
}
