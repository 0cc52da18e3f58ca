#pragma once

#include "webstatus/HttpSettings.h"
#include "webstatus/StatusServer.h"

#include <QString>

#include <memory>

// The station's status server over the life of the program: started with the
// configuration's settings, restarted when saved settings move it, stopped
// when they turn it off. Settings it cannot serve with leave the station
// without the server; their message goes to the journal and stays for the
// operator (problem()). Interface thread.
class StatusService {
public:
    explicit StatusService(StatusSources sources);
    ~StatusService();
    StatusService(const StatusService &) = delete;
    StatusService &operator=(const StatusService &) = delete;

    // Serves with the settings from now on: nothing changes when they are the
    // ones it serves with; otherwise the server stops and starts again with them.
    // Returns problem().
    QString apply(const HttpSettings &settings);
    // Why the server does not serve with the last settings applied; empty when it does or is off.
    const QString &problem() const { return problem_; }
    bool serving() const { return server_ != nullptr; }
    quint16 port() const { return server_ ? server_->port() : 0; }

    // For the parameters dialog: the message for settings the server could
    // not serve with, trying the address and port unless the server holds them.
    QString refusal(const HttpSettings &settings) const;

private:
    StatusSources sources_;
    HttpSettings applied_;
    bool everApplied_ = false;
    std::unique_ptr<StatusServer> server_;
    QString problem_;
};
