#include "player/StreamUrl.h"

#include <QHostAddress>
#include <QUrl>
#include <QUrlQuery>

bool StreamTarget::multicast() const
{
    return QHostAddress(host).isMulticast();
}

namespace {

std::optional<int> IntegerIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

StreamTargetResult Refuse(QString why)
{
    return {std::nullopt, std::move(why)};
}

} // namespace

StreamTargetResult ParseStreamUrl(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return Refuse(parsed.errorString().contains(QLatin1String("port"), Qt::CaseInsensitive) ? QStringLiteral("port: 1 to 65535")
                                                                                                : QStringLiteral("not a url"));

    StreamTarget target;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("udp"))
        target.protocol = StreamTarget::Protocol::Udp;
    else if (scheme == QLatin1String("srt"))
        target.protocol = StreamTarget::Protocol::Srt;
    else
        return Refuse(QStringLiteral("scheme: udp or srt"));

    if (!parsed.userInfo().isEmpty() || (!parsed.path().isEmpty() && parsed.path() != QLatin1String("/")) || parsed.hasFragment())
        return Refuse(QStringLiteral("only host, port and options"));
    if (parsed.port() < 1 || parsed.port() > 65535)
        return Refuse(QStringLiteral("port: 1 to 65535"));
    target.port = parsed.port();
    target.host = parsed.host();

    const QUrlQuery query(parsed);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (target.protocol == StreamTarget::Protocol::Udp && key == QLatin1String("ttl")) {
            const auto ttl = IntegerIn(value, 1, 255);
            if (!ttl)
                return Refuse(QStringLiteral("ttl: 1 to 255"));
            target.ttl = *ttl;
        } else if (target.protocol == StreamTarget::Protocol::Udp && key == QLatin1String("iface")) {
            if (value.isEmpty() || value.size() > 15)
                return Refuse(QStringLiteral("iface: an interface name"));
            target.iface = value;
        } else if (target.protocol == StreamTarget::Protocol::Srt && key == QLatin1String("mode")) {
            if (value == QLatin1String("caller"))
                target.mode = StreamTarget::SrtMode::Caller;
            else if (value == QLatin1String("listener"))
                target.mode = StreamTarget::SrtMode::Listener;
            else
                return Refuse(QStringLiteral("mode: caller or listener"));
        } else if (target.protocol == StreamTarget::Protocol::Srt && key == QLatin1String("latency")) {
            const auto latency = IntegerIn(value, 20, 8000);
            if (!latency)
                return Refuse(QStringLiteral("latency: 20 to 8000 ms"));
            target.latencyMs = *latency;
        } else if (target.protocol == StreamTarget::Protocol::Srt && key == QLatin1String("passphrase")) {
            if (value.size() < 10 || value.size() > 79)
                return Refuse(QStringLiteral("passphrase: 10 to 79 characters"));
            target.passphrase = value;
        } else {
            return Refuse(QStringLiteral("unknown option: %1").arg(key));
        }
    }

    if (target.host.isEmpty()) {
        if (target.protocol == StreamTarget::Protocol::Udp || target.mode == StreamTarget::SrtMode::Caller)
            return Refuse(QStringLiteral("host: needed to send to"));
    }
    if (target.protocol == StreamTarget::Protocol::Udp && !target.iface.isEmpty() && !target.multicast())
        return Refuse(QStringLiteral("iface: only for a multicast group"));
    return {target, {}};
}
