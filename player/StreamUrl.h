#pragma once

#include <QString>

#include <optional>

// Where a stream goes, read from its url:
//   udp://host:port?ttl=N&iface=NAME
//   srt://host:port?mode=caller|listener&latency=MS&passphrase=TEXT   (srt://:port for a listener on every address)
struct StreamTarget {
    enum class Protocol { Udp, Srt };
    enum class SrtMode { Caller, Listener };

    Protocol protocol = Protocol::Udp;
    QString host;          // empty: every local address (listener)
    int port = 0;
    int ttl = 1;           // udp: multicast hops (unicast ttl too)
    QString iface;         // udp: the multicast interface; empty: the system's choice
    SrtMode mode = SrtMode::Caller;
    int latencyMs = 120;   // srt
    QString passphrase;    // srt: empty, or 10 to 79 characters

    bool multicast() const;
    bool operator==(const StreamTarget &) const = default;
};

struct StreamTargetResult {
    std::optional<StreamTarget> target;
    QString error;   // when there is no target: what is wrong, naming the part of the url
};

StreamTargetResult StreamTargetOf(const QString &url);
