/*
 * Checks, masks and reads the live-source URLs of relay entries. LooksLikeRelaySource looks only
 * at the scheme before "://". RelaySourceProblem goes further and returns the language-text key of
 * the first rule the text breaks, with rules of their own for udp, srt and the other schemes.
 * RelaySourceForDisplay hides user info and the values of secret query items, and
 * RelaySourceInterface reads ?iface=.
 */
#include "data/RelaySource.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QStringList &liveSchemes()
{
    static const QStringList schemes{QStringLiteral("udp"), QStringLiteral("srt"), QStringLiteral("rtsp"),
                                     QStringLiteral("http"), QStringLiteral("https")};
    return schemes;
}

bool isSecretItem(const QString &name)
{
    // Names are compared without letter case; 'user' is hidden too, so a name passed as a query
    // item is not shown.
    static const QStringList secrets{QStringLiteral("passphrase"), QStringLiteral("password"), QStringLiteral("pass"),
                                     QStringLiteral("pwd"),        QStringLiteral("token"),    QStringLiteral("key"),
                                     QStringLiteral("auth"),       QStringLiteral("sig"),      QStringLiteral("signature"),
                                     QStringLiteral("user")};
    return secrets.contains(name.toLower());
}

QString schemeOf(const QString &text)
{
    // colon > 0 needs a scheme before "://": both "://x" and text without "://" give no scheme.
    const qsizetype colon = text.indexOf(QStringLiteral("://"));
    return colon > 0 ? text.left(colon).toLower() : QString();
}

bool hasPort(const QUrl &url)
{
    return url.port() >= 1 && url.port() <= 65535;
}

}  // namespace

bool LooksLikeRelaySource(const QString &text)
{
    return liveSchemes().contains(schemeOf(text.trimmed()));
}

QString RelaySourceProblem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("RelayNoSource");
    if (!LooksLikeRelaySource(trimmed))
        return QStringLiteral("RelayUnsupportedKind");
    // Nothing but printable ASCII: a source is never typed with spaces or control characters.
    for (const QChar c : trimmed) {
        // Space (32), DEL (127) and anything beyond ASCII fail here, before QUrl could
        // percent-encode them.
        if (c.unicode() <= 32 || c.unicode() >= 127)
            return QStringLiteral("RelayMalformed");
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("RelayMalformed");
    const QString scheme = url.scheme().toLower();
    const QUrlQuery query(url);
    if (scheme == QLatin1String("udp")) {
        if (url.host().isEmpty() || !hasPort(url) || !url.userInfo().isEmpty() || !url.path().isEmpty())
            return QStringLiteral("RelayUdpForm");
        // An iface item with no value is a mistake, not a request for the system's choice.
        if (query.hasQueryItem(QStringLiteral("iface")) && query.queryItemValue(QStringLiteral("iface")).isEmpty())
            return QStringLiteral("RelayUdpForm");
        return {};
    }
    if (scheme == QLatin1String("srt")) {
        const QString mode = query.hasQueryItem(QStringLiteral("mode")) ? query.queryItemValue(QStringLiteral("mode"))
                                                                        : QStringLiteral("caller");
        if (mode != QLatin1String("caller") && mode != QLatin1String("listener"))
            return QStringLiteral("RelaySrtMode");
        if (!hasPort(url) || (url.host().isEmpty() && mode == QLatin1String("caller")))
            return QStringLiteral("RelaySrtForm");
        return {};
    }
    // rtsp and http(s) need a host; a port is checked only when one is given, since QUrl reports
    // -1 for none.
    if (url.host().isEmpty() || (url.port() != -1 && !hasPort(url)))
        return QStringLiteral("RelayMalformed");
    if (scheme.startsWith(QLatin1String("http")) && (url.path().isEmpty() || url.path() == QLatin1String("/")))
        return QStringLiteral("RelayHlsForm");
    return {};
}

QString RelaySourceForDisplay(const QString &text)
{
    const QString trimmed = text.trimmed();
    QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        // Not a URL that reads: nothing of it after a scheme's "//" and before an "@" is shown.
        QString shown = trimmed;
        const qsizetype slashes = shown.indexOf(QStringLiteral("//"));
        const qsizetype from = slashes >= 0 ? slashes + 2 : 0;
        const qsizetype at = shown.lastIndexOf(QLatin1Char('@'));
        if (at >= from)
            shown.replace(from, at - from, QStringLiteral("***"));
        return shown;
    }
    if (!url.userInfo().isEmpty()) {
        // All the user info goes and only a '***' user is put back, so neither the name nor the
        // password is shown.
        url.setUserInfo(QString());
        url.setUserName(QStringLiteral("***"));
    }
    if (url.hasQuery()) {
        QUrlQuery query(url);
        // FullyEncoded keeps encoded separators in names and values as they were when the items
        // are set back.
        QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
        for (auto &[name, value] : items) {
            if (isSecretItem(name))
                value = QStringLiteral("***");
        }
        query.setQueryItems(items);
        url.setQuery(query);
    }
    return url.toString(QUrl::FullyEncoded);
}

QString RelaySourceInterface(const QString &text)
{
    // Without ?iface= the value is empty, which means the system's choice.
    const QUrl url(text.trimmed());
    return QUrlQuery(url).queryItemValue(QStringLiteral("iface"));
}
