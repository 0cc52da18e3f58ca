// gio before any Qt header: Qt's "signals" keyword breaks its headers.
#include <gio/gio.h>

#include "player/StreamSink.h"

#include "i18n/LanguageTexts.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Must run right after the failing call, before anything else can change errno.
QString SystemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// A datagram socket whose multicast datagrams leave by the named interface
// with the given hops; udpsink sends on it.
GSocket *UdpSocket(const StreamTarget &target, QString &error)
{
    // A host that does not parse as an IPv6 address gets an IPv4 socket.
    const QHostAddress address(target.host);
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    unsigned interfaceIndex = 0;
    if (!target.iface.isEmpty()) {
        // Zero means no interface by that name. With no interface named, the index stays 0 and the
        // system picks the route.
        interfaceIndex = if_nametoindex(target.iface.toLocal8Bit().constData());
        if (interfaceIndex == 0) {
            error = LanguageText("StreamNoInterface").arg(target.iface);
            return nullptr;
        }
    }
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemError("socket");
        return nullptr;
    }
    // The same hop count goes to multicast and unicast sends, so either kind of target gets it.
    const int hops = target.ttl;
    bool ok = true;
    if (v6) {
        ok = ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof hops) == 0
             && ::setsockopt(fd, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &hops, sizeof hops) == 0;
        if (ok && interfaceIndex)
            ok = ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &interfaceIndex, sizeof interfaceIndex) == 0;
    } else {
        ok = ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops) == 0
             && ::setsockopt(fd, IPPROTO_IP, IP_TTL, &hops, sizeof hops) == 0;
        if (ok && interfaceIndex) {
            // ip_mreqn picks the outgoing interface by index, with the addresses left zero.
            ip_mreqn request{};
            request.imr_ifindex = int(interfaceIndex);
            ok = ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof request) == 0;
        }
    }
    if (!ok) {
        error = SystemError("socket options");
        ::close(fd);
        return nullptr;
    }
    GError *gerror = nullptr;
    // On success the GSocket holds the descriptor; on failure it is still ours to close.
    GSocket *socket = g_socket_new_from_fd(fd, &gerror);
    if (!socket) {
        error = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
        ::close(fd);
        return nullptr;
    }
    return socket;
}

} // namespace

StreamSinkResult MakeStreamSink(const StreamTarget &target, guint64 maxBitsPerSecond)
{
    StreamSinkResult result;
    if (target.protocol == StreamTarget::Protocol::Udp) {
        GSocket *socket = UdpSocket(target, result.error);
        if (!socket)
            return result;
        GstElement *sink = gst_element_factory_make("udpsink", "sender");
        if (!sink) {
            g_object_unref(socket);
            result.error = QStringLiteral("no element for udpsink");
            return result;
        }
        // The same family test as in UdpSocket, so the socket goes to the matching udpsink
        // property.
        const bool v6 = QHostAddress(target.host).protocol() == QAbstractSocket::IPv6Protocol;
        g_object_set(sink, "host", target.host.toUtf8().constData(), "port", target.port, v6 ? "socket-v6" : "socket", socket,
                     "close-socket", TRUE, "auto-multicast", FALSE, "ttl", target.ttl, "ttl-mc", target.ttl, nullptr);
        // udpsink keeps its own reference to the socket, and close-socket makes it close the
        // descriptor when it is done.
        g_object_unref(socket);
        result.sink = sink;
    } else {
        GstElement *sink = gst_element_factory_make("srtsink", "sender");
        if (!sink) {
            result.error = QStringLiteral("no element for srtsink");
            return result;
        }
        const QString host = target.host.isEmpty() ? QStringLiteral("0.0.0.0") : target.host;
        const QString hostPart = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
        const QByteArray uri = QStringLiteral("srt://%1:%2").arg(hostPart).arg(target.port).toUtf8();
        // wait-for-connection FALSE keeps the sink from blocking until a receiver is there;
        // latency is in milliseconds.
        g_object_set(sink, "uri", uri.constData(), "latency", target.latencyMs, "wait-for-connection", FALSE,
                     "poll-timeout", 500, nullptr);
        // A listener binds to its local address and port, not to the url's.
        if (target.mode == StreamTarget::SrtMode::Listener)
            g_object_set(sink, "localaddress", host.toUtf8().constData(), "localport", guint(target.port), nullptr);
        gst_util_set_object_arg(G_OBJECT(sink), "mode", target.mode == StreamTarget::SrtMode::Listener ? "listener" : "caller");
        if (!target.passphrase.isEmpty())
            g_object_set(sink, "passphrase", target.passphrase.toUtf8().constData(), nullptr);
        result.sink = sink;
    }
    // sync paces each buffer on its timestamp against the clock, and async FALSE lets the sender
    // reach PLAYING without prerolling.
    g_object_set(result.sink, "sync", TRUE, "async", FALSE, "max-bitrate", maxBitsPerSecond, "enable-last-sample", FALSE, nullptr);
    return result;
}
