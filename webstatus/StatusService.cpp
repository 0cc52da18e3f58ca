#include "webstatus/StatusService.h"

#include "platform/SystemJournal.h"

StatusService::StatusService(StatusSources sources) : sources_(std::move(sources)) {}

StatusService::~StatusService() = default;

QString StatusService::apply(const HttpSettings &settings)
{
    // The same settings again: a server that could not start then tries again.
    if (everApplied_ && settings == applied_ && (server_ || !settings.enabled()))
        return problem_;
    everApplied_ = true;
    applied_ = settings;
    server_.reset();
    problem_.clear();
    if (!settings.enabled())
        return problem_;
    auto server = std::make_unique<StatusServer>(settings, sources_);
    problem_ = server->start();
    if (problem_.isEmpty())
        server_ = std::move(server);
    else
        JournalWarning(problem_);
    return problem_;
}

QString StatusService::refusal(const HttpSettings &settings) const
{
    if (const QString refused = RefuseHttpSettings(settings); !refused.isEmpty())
        return refused;
    // The running server's own port is no obstacle: it stops before the new one listens.
    if (server_ && settings.port == applied_.port)
        return {};
    return TryHttpListen(settings);
}
