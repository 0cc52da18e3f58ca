/*
 * Runs connection attempts to the library server on a thread of its own and hands each outcome
 * back to the owner's thread. start() queues attempt() on the worker, which stores the result
 * under mutex_ and sets done_ to that attempt's number. The owner then takes it either at once
 * through waitForOutcome() or later through deliver(), which emits finished(). taken_ lets each
 * outcome out once, whichever path comes first. The destructor closes the connection on the
 * worker's thread before stopping that thread.
 */
#include "data/LibraryServerProbe.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

LibraryServerProbe::LibraryServerProbe(const LibraryServer &server, const QString &connectOptions, QObject *parent)
    : QObject(parent),
      server_(server),
      options_(connectOptions),
      connectionName_(QStringLiteral("LibraryProbe-%1").arg(quintptr(this), 0, 16))
{
    thread_.setObjectName(QStringLiteral("LibraryProbe"));
    worker_.moveToThread(&thread_);
    thread_.start();
}

LibraryServerProbe::~LibraryServerProbe()
{
    // The connection belongs to the probe's thread: it is closed there.
    QMetaObject::invokeMethod(
        &worker_,
        [this] {
            {
                QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
                if (db.isValid())
                    db.close();
            }
            QSqlDatabase::removeDatabase(connectionName_);
        },
        Qt::BlockingQueuedConnection);
    // The close was queued behind any attempt still pending, so the blocking call above also
    // waited for that attempt to end.
    thread_.quit();
    thread_.wait();
}

void LibraryServerProbe::start()
{
    if (busy_)
        return;
    busy_ = true;
    // started_ is touched only on the owner's thread; number ties the stored outcome to this
    // attempt.
    const quint64 number = ++started_;
    QMetaObject::invokeMethod(
        &worker_,
        [this, number] {
            const Outcome outcome = attempt();
            {
                QMutexLocker lock(&mutex_);
                outcome_ = outcome;
                done_ = number;
            }
            ended_.wakeAll();
            // this lives on the owner's thread, so deliver() and finished() run there although the
            // attempt ran on the worker.
            QMetaObject::invokeMethod(this, [this, number] { deliver(number); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::optional<LibraryServerProbe::Outcome> LibraryServerProbe::waitForOutcome(int ms)
{
    if (!busy_)
        return std::nullopt;
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&mutex_);
    // done_ catches up with started_ when the attempt ends. A timeout leaves busy_ set, and the
    // queued deliver() still emits finished() later.
    while (done_ < started_) {
        if (!ended_.wait(&mutex_, deadline))
            return std::nullopt;
    }
    // Marking the outcome taken makes the queued deliver() return without emitting, so the caller
    // never gets it twice.
    taken_ = started_;
    busy_ = false;
    return outcome_;
}

void LibraryServerProbe::deliver(quint64 number)
{
    Outcome outcome;
    {
        QMutexLocker lock(&mutex_);
        // waitForOutcome() already handed this outcome out.
        if (taken_ >= number)
            return;
        taken_ = number;
        outcome = outcome_;
    }
    busy_ = false;
    emit finished(outcome);
}

namespace {

bool answers(QSqlDatabase &db, QString &error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT 1")))
        return true;
    error = query.lastError().text();
    return false;
}

}  // namespace

// On the probe's thread. A connection kept from an earlier attempt may have
// died with a server that has since come back: it is opened again at once.
LibraryServerProbe::Outcome LibraryServerProbe::attempt()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        db.setHostName(server_.host);
        db.setPort(server_.port);
        db.setUserName(server_.user);
        db.setDatabaseName(server_.database);
        db.setConnectOptions(options_);
    }
    QString error;
    // A kept open connection is tested first; a failed statement closes it so that open() starts
    // afresh.
    if (db.isOpen()) {
        if (answers(db, error))
            return {true, QString()};
        db.close();
    }
    if (!db.open())
        return {false, db.lastError().text()};
    if (answers(db, error))
        return {true, QString()};
    // Opened but unable to run a statement: closed, so the next attempt opens it again.
    db.close();
    return {false, error};
}
