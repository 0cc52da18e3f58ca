/*
 * Runs PowerOffCountdown in a live event loop. The countdown calls its request callback once when
 * the count reaches zero and then closes as accepted. Rejecting the dialog first stops the call.
 */
#include "quietus/PowerOffCountdown.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Events are handled in slices of at most 20 ms until the time is up, so the dialog's timer can
// fire during the wait.
void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(PowerOffCountdown, RequestsPowerOffWhenTheCountEnds)
{
    int requests = 0;
    QTemporaryDir programDir;
    PowerOffCountdown countdown(2, [&] { ++requests; }, programDir.path());
    countdown.show();
    // 1.3 s into a two-second count, one second is left; one second later the request has been
    // made.
    runEventsFor(1300);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(countdown.secondsLeft(), 1);
    runEventsFor(1000);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(countdown.result(), QDialog::Accepted);
    runEventsFor(1200);
    EXPECT_EQ(requests, 1) << "one request only";
}

TEST(PowerOffCountdown, CancelledCountNeverPowersOff)
{
    int requests = 0;
    QTemporaryDir programDir;
    PowerOffCountdown countdown(1, [&] { ++requests; }, programDir.path());
    countdown.show();
    countdown.reject();
    runEventsFor(1300);
    EXPECT_EQ(requests, 0);
}
