/*
 * Runs the work on a QThread while a modal progress dialog is updated every 50 ms from two atomics
 * that the work's callback writes. A local event loop keeps the interface thread running until the
 * thread finishes.
 */
#include "controls/ProgressWork.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

void RunWithProgress(QWidget *parent, const QString &title, const QString &label, const LongWork &work)
{
    // Atomic because the worker writes them and the timer reads them on the interface thread.
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    // A range of 0 to 0 shows a busy bar until the first poll after a report sets the maximum.
    QProgressDialog dialog(label, QString(), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("ProgressWork"));
    dialog.setWindowTitle(title);
    dialog.setAccessibleName(title.isEmpty() ? label : title);
    dialog.setAccessibleDescription(label);
    dialog.setCancelButton(nullptr);  // a copy half done is worth less than one finished
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    if (auto *bar = dialog.findChild<QProgressBar *>())
        bar->setAccessibleName(label);

    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        work([&](int d, int t) {
            total = t;
            done = d;
        });
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        dialog.setMaximum(total);
        dialog.setValue(done);
    });
    dialog.show();
    worker->start();
    poll.start();
    loop.exec();
    // The loop ends on finished; waiting makes sure the thread has fully ended before its
    // unique_ptr deletes it.
    worker->wait();
}
