#include "webstatus/HttpSettings.h"

#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kPortKey = QStringLiteral("HttpPort");
const QString kBindKey = QStringLiteral("HttpBind");
const QString kTokenKey = QStringLiteral("HttpToken");

bool isLoopback(const QString &bind)
{
    return bind.isEmpty() || QHostAddress(bind).isLoopback();
}

// The wording of each refusal: at start, and in the parameters dialog.
struct Wording {
    const char *atStart;
    const char *atSave;
};
constexpr Wording kPortInvalid{"HttpPortInvalid", "HttpPortRefused"};
constexpr Wording kBindInvalid{"HttpBindInvalid", "HttpBindRefused"};
constexpr Wording kNeedsToken{"HttpBindNeedsToken", "HttpTokenNeeded"};

QString problem(const HttpSettings &settings, bool atStart)
{
    auto text = [atStart](const Wording &w) { return LanguageText(atStart ? w.atStart : w.atSave); };
    if (settings.port == 0)
        return {};
    if (settings.port < 1 || settings.port > 65535)
        return text(kPortInvalid).arg(settings.port == kPortNotANumber ? QStringLiteral("?") : QString::number(settings.port));
    if (!settings.bind.isEmpty()) {
        const QHostAddress address(settings.bind);
        const bool any = address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6);
        if (address.isNull() || (!address.isLoopback() && !any && !QNetworkInterface::allAddresses().contains(address)))
            return text(kBindInvalid).arg(settings.bind.left(64));
    }
    if (!isLoopback(settings.bind) && settings.token.isEmpty())
        return text(kNeedsToken).arg(settings.bind.left(64));
    return {};
}

}  // namespace

HttpSettings HttpSettingsFromText(const QString &port, const QString &bind, const QString &token)
{
    HttpSettings settings;
    const QString written = port.trimmed();
    bool ok = false;
    settings.port = written.isEmpty() ? 0 : written.toInt(&ok);
    if (!written.isEmpty() && !ok)
        settings.port = kPortNotANumber;
    settings.bind = bind.trimmed();
    settings.token = token.trimmed();
    return settings;
}

HttpSettings ReadHttpSettings(const ProfileFile &ini)
{
    return HttpSettingsFromText(ini.readString(kCommon, kPortKey, QStringLiteral("0")),
                                ini.readString(kCommon, kBindKey, QString()), ini.readString(kCommon, kTokenKey, QString()));
}

void WriteHttpSettings(ProfileFile &ini, const HttpSettings &settings)
{
    ini.writeInteger(kCommon, kPortKey, settings.port);
    if (!settings.bind.isEmpty() || !ini.readString(kCommon, kBindKey, QString()).isEmpty())
        ini.writeString(kCommon, kBindKey, settings.bind);
    if (!settings.token.isEmpty() || !ini.readString(kCommon, kTokenKey, QString()).isEmpty())
        ini.writeString(kCommon, kTokenKey, settings.token);
}

QString CheckHttpSettings(const HttpSettings &settings)
{
    return problem(settings, true);
}

QString RefuseHttpSettings(const HttpSettings &settings)
{
    return problem(settings, false);
}

QString HttpListenReason(QAbstractSocket::SocketError error, const QString &systemReason)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError: return LanguageText("HttpPortTaken");
    case QAbstractSocket::SocketAccessError: return LanguageText("HttpPortPrivileged");
    default: return systemReason;
    }
}

QString HttpListenAddress(const HttpSettings &settings)
{
    return settings.bind.isEmpty() ? QStringLiteral("127.0.0.1") : settings.bind;
}

QString RefuseHttpListen(const HttpSettings &settings, QAbstractSocket::SocketError error, const QString &systemReason)
{
    return LanguageText("HttpListenRefused")
        .arg(QHostAddress(HttpListenAddress(settings)).toString())
        .arg(settings.port)
        .arg(HttpListenReason(error, systemReason));
}

QString TryHttpListen(const HttpSettings &settings)
{
    if (!settings.enabled())
        return {};
    QTcpServer trial;
    if (trial.listen(QHostAddress(HttpListenAddress(settings)), quint16(settings.port)))
        return {};
    return RefuseHttpListen(settings, trial.serverError(), trial.errorString());
}

bool KeepFromOtherUsers(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return errno == ENOENT;
    return (status.st_mode & S_IRWXO) == 0 || ::chmod(path.constData(), status.st_mode & 07770) == 0;
}
