/*
 * Serves the station's read-only status over HTTP on a thread of its own. StatusServer::start
 * checks the settings, moves an HttpWorker to a new thread and blocks until listenNow has bound a
 * GuardedTcpServer. GuardedTcpServer admits connections up to kMaxConnections and aborts any that
 * send too much or too slowly, counting them in an atomic counter shared with StatusServer.
 * HttpWorker checks the Bearer token, then routes GET paths to the page, status JSON, metrics,
 * as-run rows or a JPEG snapshot. Teardown deletes the worker on its own thread before that thread
 * stops.
 */
#include "webstatus/StatusServer.h"

#include "i18n/LanguageTexts.h"
#include "watch/StationStatus.h"
#include "webstatus/AsRunJson.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

using StatusCode = QHttpServerResponder::StatusCode;

// Hashing both sides gives two 32-byte digests, so the loop always runs over 32 bytes whatever the
// tokens' lengths, and OR-ing the XORs never leaves early at the first differing byte.
bool SameToken(const QByteArray &given, const QByteArray &expected)
{
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    unsigned char differ = 0;
    for (int i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

namespace {

// Accepts a bounded number of connections; each request must arrive whole,
// and within its size, in a set time, or its connection is dropped.
class GuardedTcpServer final : public QTcpServer {
public:
    // The counter is atomic because StatusServer::openConnections reads it from another thread.
    GuardedTcpServer(std::shared_ptr<std::atomic<int>> open, QObject *parent) : QTcpServer(parent), open_(std::move(open)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Past the limit, for example the 65th connection while 64 are open, the socket is closed
        // at once and never counted.
        if (*open_ >= StatusServer::kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++*open_;
        // The count falls whenever the socket object is destroyed, so every path that ends in its
        // deletion frees its slot. The lambda holds its own reference to the counter.
        connect(socket, &QObject::destroyed, this, [open = open_] { --*open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer is a child of the socket and is destroyed with it.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        deadline->start(StatusServer::kRequestTimeoutMs);
        // Bytes are counted since the last response, so with the 16 KiB limit the read that takes
        // the total past 16384 aborts the connection.
        auto received = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
            *received += socket->bytesAvailable();
            if (*received > StatusServer::kMaxRequestBytes)
                socket->abort();
        });
        // A response written: the connection may carry the next request, with a fresh budget.
        connect(socket, &QTcpSocket::bytesWritten, socket, [deadline, received] {
            *received = 0;
            deadline->start(StatusServer::kRequestTimeoutMs);
        });
        addPendingConnection(socket);
    }

private:
    std::shared_ptr<std::atomic<int>> open_;
};

// Every response carries no-store and nosniff along with its content type.
void reply(QHttpServerResponder &responder, const QByteArray &body, const char *type, StatusCode code = StatusCode::Ok)
{
    responder.write(body,
                    {{QByteArrayLiteral("Content-Type"), QByteArray(type)},
                     {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")},
                     {QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")}},
                    code);
}

// Header names compare without regard to case; the first match is returned, and an empty array
// when there is none.
QByteArray header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

}  // namespace

class HttpWorker final : public QAbstractHttpServer {
public:
    HttpWorker(const HttpSettings &settings, StatusSources sources, std::shared_ptr<std::atomic<int>> open)
        : settings_(settings), sources_(std::move(sources)), open_(std::move(open))
    {
    }

    // Runs on the server's thread.
    QString listenNow(quint16 &port)
    {
        auto *server = new GuardedTcpServer(open_, this);
        const QHostAddress address(settings_.bind.isEmpty() ? QStringLiteral("127.0.0.1") : settings_.bind);
        if (!server->listen(address, quint16(settings_.port))) {
            const QString reason = server->errorString();
            delete server;
            return LanguageText("HttpListenFailed").arg(address.toString()).arg(settings_.port).arg(reason);
        }
        // For port 0 this is the port the system chose.
        port = server->serverPort();
        bind(server);
        return {};
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        // Methods other than GET get 405 before the token is checked.
        if (request.method() != QHttpServerRequest::Method::Get) {
            responder.write(StatusCode::MethodNotAllowed);
            return true;
        }
        const QString path = request.url().path();
        if (!settings_.token.isEmpty()) {
            const QByteArray auth = header(request, "Authorization");
            const bool bearer = auth.startsWith("Bearer ");
            // "Bearer " is seven bytes, so "Bearer abc" leaves "abc" to compare. A scheme in
            // another case, such as "bearer", is refused.
            if (!bearer || !SameToken(auth.mid(7).trimmed(), settings_.token.toUtf8())) {
                // Without any token the page still comes, so the operator can enter it; its data does not.
                if (auth.isEmpty() && path == QLatin1String("/"))
                    reply(responder, sources_.page, "text/html; charset=utf-8", StatusCode::Unauthorized);
                else
                    reply(responder, QByteArray(), "text/plain", StatusCode::Unauthorized);
                return true;
            }
        }
        const QUrlQuery query(request.url());
        if (path == QLatin1String("/"))
            reply(responder, sources_.page, "text/html; charset=utf-8");
        else if (path == QLatin1String("/api/status"))
            reply(responder, StatusJson(*sources_.board->latest()), "application/json");
        else if (path == QLatin1String("/metrics"))
            reply(responder, StatusMetrics(*sources_.board->latest()), "text/plain; version=0.0.4; charset=utf-8");
        else if (path == QLatin1String("/api/asrun"))
            asRun(responder, query);
        else if (path == QLatin1String("/api/snapshot"))
            snapshot(responder, query);
        else
            reply(responder, QByteArray(), "text/plain", StatusCode::NotFound);
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        reply(responder, QByteArray(), "text/plain", StatusCode::NotFound);
    }

private:
    bool channelOf(const QUrlQuery &query, int &channel) const
    {
        bool ok = false;
        channel = query.queryItemValue(QStringLiteral("channel")).toInt(&ok);
        // With channelCount 2, "1" is accepted, while "2", "-1" and "x" are refused.
        return ok && channel >= 0 && channel < sources_.channelCount;
    }

    void asRun(QHttpServerResponder &responder, const QUrlQuery &query)
    {
        // The pattern demands the exact ten-character form, and isValid refuses days that do not
        // exist, such as a month 13.
        static const QRegularExpression dayForm(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        int channel = 0;
        const QString dayText = query.queryItemValue(QStringLiteral("date"));
        const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
        // A missing asRunFile source also counts as a bad request.
        if (!channelOf(query, channel) || !dayForm.match(dayText).hasMatch() || !day.isValid() || !sources_.asRunFile) {
            reply(responder, QByteArray(), "text/plain", StatusCode::BadRequest);
            return;
        }
        reply(responder, AsRunJson(sources_.asRunFile(channel, day)), "application/json");
    }

    void snapshot(QHttpServerResponder &responder, const QUrlQuery &query)
    {
        int channel = 0;
        if (!channelOf(query, channel)) {
            reply(responder, QByteArray(), "text/plain", StatusCode::BadRequest);
            return;
        }
        const QImage picture = sources_.picture ? sources_.picture(channel) : QImage();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // No picture source, a null image or a failed encode all give 404; JPEG quality is 80.
        if (picture.isNull() || !picture.save(&buffer, "JPG", 80)) {
            reply(responder, QByteArray(), "text/plain", StatusCode::NotFound);
            return;
        }
        reply(responder, jpeg, "image/jpeg");
    }

    HttpSettings settings_;
    StatusSources sources_;
    std::shared_ptr<std::atomic<int>> open_;
};

StatusServer::StatusServer(HttpSettings settings, StatusSources sources)
    : settings_(std::move(settings)), sources_(std::move(sources))
{
}

StatusServer::~StatusServer()
{
    // A server that never started has no worker or thread to stop.
    if (!thread_)
        return;
    // The worker lives on that thread, so it is deleted there, and the blocking call needs the
    // thread's event loop, which is why this comes before quit.
    QMetaObject::invokeMethod(worker_, [worker = worker_] { delete worker; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

QString StatusServer::start()
{
    // When the server is off or already started, start does nothing and returns an empty message.
    if (!settings_.enabled() || thread_)
        return {};
    const QString problem = CheckHttpSettings(settings_);
    if (!problem.isEmpty())
        return problem;
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("status server"));
    worker_ = new HttpWorker(settings_, sources_, open_);
    worker_->moveToThread(thread_.get());
    // The thread must already be running, or the blocking call below would wait forever.
    thread_->start();
    QString failure;
    quint16 port = 0;
    // Capturing by reference holds because the call blocks until the lambda has run.
    QMetaObject::invokeMethod(worker_, [&] { failure = worker_->listenNow(port); }, Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        QMetaObject::invokeMethod(worker_, [worker = worker_] { delete worker; }, Qt::BlockingQueuedConnection);
        worker_ = nullptr;
        thread_->quit();
        thread_->wait();
        // Resetting the thread lets a later start try again and makes the destructor skip
        // teardown.
        thread_.reset();
        return failure;
    }
    // port_ stays 0 whenever listening fails.
    port_ = port;
    return {};
}
