#include "platform/CloseRequest.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("WM_SYS_CLOSEWINDOW");

int signalPipe[2] = {-1, -1};

// Runs in signal context: only wakes the interface thread.
void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

QString CloseRequestListener::socketName(const QString &systemDir)
{
    return QDir(systemDir).filePath(QString::fromLatin1(kRequest));
}

CloseRequestListener::CloseRequestListener(const QString &systemDir, QObject *parent) : QObject(parent)
{
    server_ = new QLocalServer(this);
    // Only processes of the station's own user may close it.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(systemDir);
    if (!server_->listen(name)) {
        // A socket left by a crashed station; a running one holds the instance lock.
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, &CloseRequestListener::readConnection);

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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A connection that says something else closes nothing.
            if (socket->readAll().startsWith(kRequest))
                emit closeRequested();
            socket->disconnectFromServer();
        });
    }
}

void CloseRequestListener::readSignalPipe()
{
    char byte = 0;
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
    return socket.waitForBytesWritten(timeoutMs);
}
