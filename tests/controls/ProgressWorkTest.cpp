#include "controls/ProgressWork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

// Long file work runs on a thread of its own behind a progress dialog: the
// interface thread keeps running its timers meanwhile. Each step of the work
// here waits for a tick of a timer on the interface thread, so work run on
// that thread would find no tick and time out.
TEST(ProgressWork, InterfaceKeepsAnsweringWhileTheWorkRunsAndShowsHowFarItIs)
{
    QWidget window;
    window.resize(400, 300);
    window.show();

    constexpr int kSteps = 5;
    QSemaphore ticks;
    std::atomic<int> stepsWithTick{0};
    std::atomic<bool> onInterfaceThread{true};
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QString shownTitle;
    QString barName;
    int shownMaximum = -1;
    QTimer timer;
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        if (auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("ProgressWork")); dialog && dialog->isVisible()) {
            shownTitle = dialog->accessibleName();
            shownMaximum = std::max(shownMaximum, dialog->maximum());
            if (auto *bar = dialog->findChild<QProgressBar *>())
                barName = bar->accessibleName();
        }
        ticks.release();
    });
    timer.start();

    RunWithProgress(&window, QStringLiteral("Designer"), QStringLiteral("Saving the copies"), [&](const WorkProgress &progress) {
        onInterfaceThread = QThread::currentThread() == qApp->thread();
        for (int step = 0; step < kSteps; ++step) {
            if (ticks.tryAcquire(1, 2000))
                ++stepsWithTick;
            progress(step + 1, kSteps);
        }
        // The last progress reaches the dialog before the work ends.
        ticks.tryAcquire(1, 2000);
        ticks.tryAcquire(1, 2000);
    });
    timer.stop();

    EXPECT_FALSE(onInterfaceThread);
    EXPECT_EQ(stepsWithTick, kSteps) << "the interface thread's timer did not run during the work";
    EXPECT_LT(longestGap, 250) << "a timer of the interface waited for the work";
    EXPECT_EQ(shownTitle, QStringLiteral("Designer"));
    EXPECT_EQ(barName, QStringLiteral("Saving the copies"));
    EXPECT_EQ(shownMaximum, kSteps);
    EXPECT_EQ(window.findChild<QProgressDialog *>(), nullptr) << "the dialog goes with the work";
}
