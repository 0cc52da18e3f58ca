/*
 * Reads the status server's HttpPort, HttpBind and HttpToken from the [Common] section and checks
 * them before any server starts. A port that is not a number becomes -1 so that the check refuses
 * it, and an address other than the loopback is accepted only with a token.
 */
#include "webstatus/HttpSettings.h"

#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

const QString kCommon = QStringLiteral("Common");

bool isLoopback(const QString &bind)
{
    return bind.isEmpty() || QHostAddress(bind).isLoopback();
}

}  // namespace

HttpSettings ReadHttpSettings(const ProfileFile &ini)
{
    HttpSettings settings;
    // The default "0" leaves the server off when the key is absent, and trimming lets a value such
    // as " 8080 " still parse.
    const QString port = ini.readString(kCommon, QStringLiteral("HttpPort"), QStringLiteral("0")).trimmed();
    bool ok = false;
    settings.port = port.toInt(&ok);
    if (!ok)
        settings.port = -1;  // refused by the check with the value as written
    settings.bind = ini.readString(kCommon, QStringLiteral("HttpBind"), QString()).trimmed();
    settings.token = ini.readString(kCommon, QStringLiteral("HttpToken"), QString()).trimmed();
    return settings;
}

QString CheckHttpSettings(const HttpSettings &settings)
{
    if (settings.port == 0)
        return {};
    // The -1 from an unreadable port shows as "?", so "abc" reads as "?" while 70000 reads as
    // 70000.
    if (settings.port < 1 || settings.port > 65535)
        return LanguageText("HttpPortInvalid").arg(settings.port < 0 ? QStringLiteral("?") : QString::number(settings.port));
    if (!settings.bind.isEmpty()) {
        const QHostAddress address(settings.bind);
        const bool any = address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6);
        if (address.isNull() || (!address.isLoopback() && !any && !QNetworkInterface::allAddresses().contains(address)))
            return LanguageText("HttpBindInvalid").arg(settings.bind.left(64));
    }
    if (!isLoopback(settings.bind) && settings.token.isEmpty())
        return LanguageText("HttpBindNeedsToken").arg(settings.bind.left(64));
    return {};
}
