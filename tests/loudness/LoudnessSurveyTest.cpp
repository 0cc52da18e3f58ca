/*
 * Tests two parts of the loudness survey. MeasuringOrder is checked as a pure function that ranks
 * waiting clips by their next air time. LoudnessSurvey is given a measuring lambda and checked for
 * three things: which thread runs it, the order of its results, and what happens to the waiting
 * list when a new one arrives or the survey is destroyed. collect drives the Qt event loop until
 * the survey's measured signal has fired the wanted number of times.
 */
#include "loudness/LoudnessSurvey.h"
#include "loudness/SurveyOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

ClipLoudness figure(double lufs)
{
    ClipLoudness l;
    l.measured = true;
    l.integrated = lufs;
    return l;
}

// With now at 1000, c is due at 2000 (the sooner of its two times) and b at 3000, matched by file
// name alone. e's 500 is already past, so e ranks with the unscheduled a and d, which keep their
// waiting order after the scheduled clips. unknown.mpg matches no waiting clip.
TEST(MeasuringOrder, ClipsDueOnAirSoonestComeFirst)
{
    const std::vector<WaitingClip> waiting = {
        {1, "/clips/a.mpg"}, {2, "/clips/b.mpg"}, {3, "/clips/c.mpg"}, {4, "/clips/d.mpg"}, {5, "/clips/e.mpg"}};
    const std::vector<AirTime> air = {
        {"/clips/c.mpg", 5000},
        {"/elsewhere/b.mpg", 3000},   // found through a search path: matched by its name
        {"/clips/c.mpg", 2000},       // on two schedules: the sooner counts
        {"/clips/e.mpg", 500},        // already past
        {"/clips/unknown.mpg", 100},
    };
    std::vector<int> order;
    for (const WaitingClip &clip : MeasuringOrder(waiting, air, 1000))
        order.push_back(clip.clipId);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 4, 5}));
}

// Waits for the survey's results on the interface thread.
std::vector<std::pair<int, ClipLoudness>> collect(LoudnessSurvey &survey, std::size_t count)
{
    std::vector<std::pair<int, ClipLoudness>> results;
    QObject::connect(&survey, &LoudnessSurvey::measured,
                     [&](int id, const QString &, const ClipLoudness &l) { results.emplace_back(id, l); });
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop in 20 ms slices until count results arrive or 10 s pass. A stalled
    // survey then returns too few results for the caller's size check, rather than hanging.
    while (results.size() < count && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return results;
}

TEST(LoudnessSurvey, MeasuresOffTheInterfaceThreadInOrderAndSkipsMissingFiles)
{
    const std::thread::id interfaceThread = std::this_thread::get_id();
    std::atomic<bool> onInterfaceThread{false};
    // onInterfaceThread latches: once any call runs on the test's own thread, it stays true.
    LoudnessSurvey survey([&](const QString &file, const std::atomic<bool> *) -> std::optional<ClipLoudness> {
        onInterfaceThread = onInterfaceThread || std::this_thread::get_id() == interfaceThread;
        if (file.contains(QLatin1String("missing")))
            return std::nullopt;
        // The figure is the negated last path segment, so "/clips/23" measures -23 LUFS.
        return figure(-file.section(QLatin1Char('/'), -1).toDouble());
    });
    survey.setWaiting({{7, "/clips/23"}, {8, "/clips/missing"}, {9, "/clips/31"}});
    // Only two results are awaited: the missing file yields nullopt and must emit nothing, so 9
    // follows 7 directly.
    const auto results = collect(survey, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].first, 7);
    EXPECT_EQ(results[0].second.integrated, -23.0);
    EXPECT_EQ(results[1].first, 9);
    EXPECT_FALSE(onInterfaceThread);
}

TEST(LoudnessSurvey, ANewOrderReplacesTheWaitingClipsAndGoingAwayStopsTheMeasurement)
{
    std::atomic<int> started{0};
    std::atomic<bool> cancelled{false};
    std::mutex seenLock;
    QStringList seen;
    {
        // This measurement never ends by itself. It spins until the survey raises the cancel flag,
        // which shows that cancellation reaches a running measurement.
        LoudnessSurvey survey([&](const QString &file, const std::atomic<bool> *cancel) -> std::optional<ClipLoudness> {
            {
                std::lock_guard lock(seenLock);
                seen << file;
            }
            ++started;
            while (!cancel->load())  // a long programme
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancelled = true;
            return std::nullopt;
        });
        survey.setWaiting({{1, "first"}, {2, "second"}});
        // Waits until the worker has begun on "first", so that the second setWaiting meets a
        // measurement already under way.
        while (started == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The new list replaces the old one. "first" is being measured, so only "third" is left
        // waiting, and "second" is dropped.
        survey.setWaiting({{1, "first"}, {3, "third"}});  // the one under way stays where it is
        EXPECT_EQ(survey.waiting(), 1u);
        EXPECT_TRUE(survey.busy());
    }
    // Leaving the scope destroyed the survey, which had to cancel the running measurement. Only
    // "first" was ever started, so "third" was never begun.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(seen, QStringList{QStringLiteral("first")});
}

}  // namespace
