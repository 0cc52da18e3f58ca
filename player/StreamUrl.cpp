/*
 * Turns a stream url into a StreamTarget by passing the trimmed url to ParseStreamUrl and copying
 * the parsed StreamAddress across field by field. When the parser refuses the url, the result
 * carries no target and holds a one-line message that names the part of the url at fault. Parsed
 * values below zero for ttl and latency leave the target's own defaults in place.
 */
#include "player/StreamUrl.h"

#include "data/StreamSettingsCheck.h"

#include <QHostAddress>

bool StreamTarget::multicast() const
{
    // A host that is empty or is a name rather than a literal address makes a null QHostAddress,
    // which is not multicast.
    return QHostAddress(host).isMulticast();
}

namespace {

// What is wrong with a url, naming its part, for the journal and the channel's state.
QString partRefused(const StreamRefusal &refusal)
{
    // Any problem without a case of its own falls to the default, which describes the general
    // shape of the url.
    switch (refusal.problem) {
    case StreamProblem::UnknownScheme: return QStringLiteral("scheme: udp or srt");
    case StreamProblem::UnknownKey: return QStringLiteral("unknown option: %1").arg(refusal.detail);
    case StreamProblem::UnknownMode: return QStringLiteral("mode: caller or listener");
    case StreamProblem::MissingHost: return QStringLiteral("host: needed to send to");
    case StreamProblem::PortOutOfRange: return QStringLiteral("port: 1 to 65535");
    case StreamProblem::TtlOutOfRange: return QStringLiteral("ttl: 0 to 255");
    case StreamProblem::BadInterface: return QStringLiteral("iface: an interface name");
    case StreamProblem::LatencyOutOfRange:
        // The limits come from the same constants the check uses, so the message stays in step
        // with them.
        return QStringLiteral("latency: %1 to %2 ms").arg(kSrtLatencyMinMs).arg(kSrtLatencyMaxMs);
    case StreamProblem::PassphraseLength:
        return QStringLiteral("passphrase: %1 to %2 characters").arg(kSrtPassphraseMin).arg(kSrtPassphraseMax);
    default: return QStringLiteral("not a url of host, port and options");
    }
}

} // namespace

// The address is read by the same rules the parameters dialog keeps.
StreamTargetResult StreamTargetOf(const QString &url)
{
    StreamAddress address;
    // On a refusal the function returns at once, and address is not read.
    if (const std::optional<StreamRefusal> refusal = ParseStreamUrl(url.trimmed(), &address))
        return {std::nullopt, partRefused(*refusal)};
    StreamTarget target;
    target.protocol = address.transport == StreamAddress::Transport::Srt ? StreamTarget::Protocol::Srt : StreamTarget::Protocol::Udp;
    target.host = address.host;
    target.port = address.port;
    // A negative ttl leaves the default of 1 hop.
    if (address.ttl >= 0)
        target.ttl = address.ttl;
    target.iface = address.iface;
    // Any mode other than Listener maps to Caller, and that includes every udp url.
    target.mode = address.mode == StreamAddress::SrtMode::Listener ? StreamTarget::SrtMode::Listener : StreamTarget::SrtMode::Caller;
    // A negative latency leaves the default of 120 ms.
    if (address.latencyMs >= 0)
        target.latencyMs = address.latencyMs;
    target.passphrase = address.passphrase;
    return {target, {}};
}
