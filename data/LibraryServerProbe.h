#pragma once

#include "data/LibraryLocation.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <optional>

// Whether a library server answers, asked on a thread of its own: reaching a
// server that is away can take the whole connect timeout, which the thread
// that asks (the interface thread) must never wait for. The probe keeps one
// connection of its own on its thread, opened again after a failure.
class LibraryServerProbe : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool answered = false;  // the connection opened and a statement ran
        QString error;          // the database layer's message when not
    };

    LibraryServerProbe(const LibraryServer &server, const QString &connectOptions, QObject *parent = nullptr);
    // Waits for an attempt under way to end: the connect timeout at most.
    ~LibraryServerProbe() override;
    LibraryServerProbe(const LibraryServerProbe &) = delete;
    LibraryServerProbe &operator=(const LibraryServerProbe &) = delete;

    // Starts one attempt unless one is under way; finished() tells its outcome.
    void start();
    bool busy() const { return busy_; }
    // The outcome of the attempt under way when it ends within ms, given here
    // instead of through finished(); nothing when it did not end in time.
    std::optional<Outcome> waitForOutcome(int ms);

signals:
    void finished(const LibraryServerProbe::Outcome &outcome);

private:
    Outcome attempt();
    void deliver(quint64 attempt);

    const LibraryServer server_;
    const QString options_;
    const QString connectionName_;
    QThread thread_;
    QObject worker_;        // lives on thread_
    bool busy_ = false;
    quint64 started_ = 0;   // attempts started, on the owner's thread
    QMutex mutex_;
    QWaitCondition ended_;
    quint64 done_ = 0;      // attempts ended; guarded by mutex_
    quint64 taken_ = 0;     // outcomes handed out; guarded by mutex_
    Outcome outcome_;       // guarded by mutex_
};
