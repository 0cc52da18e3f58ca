#include "platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QProcess>
#include <QStandardPaths>

void InhibitScreenSaver()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("xset")).isEmpty()) {
        QProcess::startDetached(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("off")});
        QProcess::startDetached(QStringLiteral("xset"), {QStringLiteral("-dpms")});
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (screenSaver.isValid()) {
        // The inhibition lasts as long as this process's bus connection.
        screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("ravelle"), QStringLiteral("On air"));
    }
}
