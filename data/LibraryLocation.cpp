/*
 * Turns the library text into a server address and back. ParseLibraryAddress trims the text and
 * matches it against one pattern. It turns away a password or a port out of range with a problem,
 * and strips the brackets of an IPv6 host. LibraryAddressText puts the brackets back for a host
 * with a colon and always writes the port, so a parsed address written again spells out the
 * default 5432.
 */
#include "data/LibraryLocation.h"

#include <QRegularExpression>

namespace {

LibraryAddress problem(LibraryAddressProblem p)
{
    LibraryAddress address;
    address.problem = p;
    return address;
}

}  // namespace

LibraryAddress ParseLibraryAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Empty text gives no server and no problem: the embedded file.
    if (trimmed.isEmpty())
        return {};
    // Letters, digits and . _ - only: nothing that could smuggle further
    // connection options (spaces, quotes, '=') into the driver.
    static const QRegularExpression form(QStringLiteral(
        "^postgres(?:ql)?://([A-Za-z0-9._-]+)(:[^@]*)?@([A-Za-z0-9._-]+|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?/([A-Za-z0-9._-]+)$"));
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch())
        return problem(LibraryAddressProblem::Malformed);
    // Group 2 is the ':' and what follows it up to '@', so even "user:@" counts as a password.
    if (match.capturedLength(2) > 0)
        return problem(LibraryAddressProblem::HasPassword);
    LibraryServer server;
    server.user = match.captured(1);
    server.host = match.captured(3);
    if (server.host.startsWith(QLatin1Char('[')))
        server.host = server.host.mid(1, server.host.size() - 2);
    // The pattern lets five digits through, so 99999 reads but is turned away here; without a port
    // the default 5432 stays.
    if (match.capturedLength(4) > 0) {
        server.port = match.captured(4).toInt();
        if (server.port < 1 || server.port > 65535)
            return problem(LibraryAddressProblem::Malformed);
    }
    server.database = match.captured(5);
    LibraryAddress address;
    address.server = server;
    return address;
}

QString LibraryAddressText(const LibraryServer &server)
{
    const QString host = server.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(server.host) : server.host;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(server.user, host).arg(server.port).arg(server.database);
}
