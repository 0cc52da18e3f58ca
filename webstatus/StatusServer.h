#pragma once

#include "webstatus/HttpSettings.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class StatusBoard;
class HttpWorker;

// Where the status server takes what it serves. Each source is safe to call
// from the server's thread: none touches the interface thread's objects.
struct StatusSources {
    const StatusBoard *board = nullptr;
    int channelCount = 0;
    std::function<QImage(int channel)> picture;                 // the output now; null: none yet
    std::function<QString(int channel, const QDate &day)> asRunFile;  // the day's as-run log
    QByteArray page;  // the status page, its texts in the station's language (StatusPage)
};

// The station's read-only status server, on a thread of its own: `/` the
// page, `/api/status`, `/api/asrun?channel=N&date=YYYY-MM-DD`,
// `/api/snapshot?channel=N` (JPEG) and `/metrics`. Limits keep slow or
// hostile clients from holding it: a number of connections, a size and a
// time for each request.
class StatusServer {
public:
    StatusServer(HttpSettings settings, StatusSources sources);
    ~StatusServer();
    StatusServer(const StatusServer &) = delete;
    StatusServer &operator=(const StatusServer &) = delete;

    // Checks the settings and listens; the operator's message when it cannot
    // (the station runs on without it), empty once it listens.
    QString start();
    // The port it listens on (the one asked for, or the one given for port 0 in tests).
    quint16 port() const { return port_; }
    // The connections it holds open now.
    int openConnections() const { return open_->load(); }

    static constexpr int kMaxConnections = 64;
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    static constexpr int kRequestTimeoutMs = 10000;

private:
    HttpSettings settings_;
    StatusSources sources_;
    std::unique_ptr<QThread> thread_;
    HttpWorker *worker_ = nullptr;
    quint16 port_ = 0;
    std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>>(0);
};

// True when the two tokens are equal, in a time that does not depend on where they differ.
bool SameToken(const QByteArray &given, const QByteArray &expected);
