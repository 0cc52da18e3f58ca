/*
 * Turns a close request into closeRequested() on this object's thread. The request can come from a
 * local socket or from SIGTERM. The SIGTERM handler only writes a byte into a socket pair. A
 * QSocketNotifier watches the other end, so the signal is emitted from the event loop and not from
 * signal context. signalPipe is file-scoped, so only one listener can own the handler at a time.
 */
#include "platform/CloseRequest.h"

#include "platform/ControlFolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("WM_SYS_CLOSEWINDOW");
const QByteArray kAnswer = QByteArrayLiteral("CLOSING\n");
// A connection that has not said the whole request by then is dropped.
constexpr int kRequestTimeoutMs = 5000;

// Stays -1 until the socket pair is made, and goes back to -1 in the destructor.
int signalPipe[2] = {-1, -1};

// Runs in signal context: only wakes the interface thread.
void onTerminate(int)
{
    const char byte = 1;
    // The write end is non-blocking, so when the pair is full the byte is dropped instead of
    // holding up the handler.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

QString CloseRequestListener::socketName(const QString &systemDir)
{
    return QDir(StationControlFolder(systemDir)).filePath(QString::fromLatin1(kRequest));
}

bool CloseRequestListener::isListening() const
{
    return server_->isListening();
}

QString CloseRequestListener::errorString() const
{
    return server_->errorString();
}

CloseRequestListener::CloseRequestListener(const QString &systemDir, QObject *parent) : QObject(parent)
{
    server_ = new QLocalServer(this);
    // Only processes of the station's own user may close it.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(systemDir);
    // If the first listen fails, the old socket name is removed and listening is tried once more.
    if (!server_->listen(name)) {
        // A socket left by a crashed station; a running one holds the instance lock.
        QLocalServer::removeServer(name);
        if (!server_->listen(name))
            qWarning("close request socket %s: %s", qPrintable(name), qPrintable(server_->errorString()));
    }
    connect(server_, &QLocalServer::newConnection, this, &CloseRequestListener::readConnection);

    // If the pair cannot be made, no handler is installed and SIGTERM keeps its default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(signalNotifier_, &QSocketNotifier::activated, this, &CloseRequestListener::readSignalPipe);
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
    }
}

CloseRequestListener::~CloseRequestListener()
{
    if (signalNotifier_) {
        ::signal(SIGTERM, SIG_DFL);
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void CloseRequestListener::readConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The timer's context is the socket, so the abort is dropped if the socket is deleted
        // first.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        // Each connection has its own buffer, shared by the copies of the lambda that capture it.
        auto received = std::make_shared<QByteArray>();
        // Reading stops at the bytes still missing from the 18-byte request. "WM_SYS" arrives as a
        // matching prefix and waits; "_CLOSEWINDOW" then completes it.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->read(kRequest.size() - received->size());
            // A connection that says something else closes nothing.
            if (!kRequest.startsWith(*received)) {
                socket->abort();
                return;
            }
            if (received->size() < kRequest.size())
                return;
            // The answer is flushed before the emit, so the sender gets it even if the close
            // follows at once.
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            emit closeRequested();
        });
    }
}

void CloseRequestListener::readSignalPipe()
{
    char byte = 0;
    // Each activation reads one byte and emits once; bytes still in the pair wake the notifier
    // again.
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    emit closeRequested();
}

bool SendCloseRequest(const QString &systemDir, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(CloseRequestListener::socketName(systemDir));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        // Every wait gets the full timeout again, so the total time can run past timeoutMs.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer;
}
