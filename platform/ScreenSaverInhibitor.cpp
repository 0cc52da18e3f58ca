#include "platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QProcess>
#include <QStandardPaths>

void InhibitScreenSaver()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("xset")).isEmpty()) {
        for (const QStringList &arguments : {QStringList{QStringLiteral("s"), QStringLiteral("off")}, QStringList{QStringLiteral("-dpms")}}) {
            // A server without the power-saving extension says so; that is no concern of the station's.
            QProcess xset;
            xset.setProgram(QStringLiteral("xset"));
            xset.setArguments(arguments);
            xset.setStandardOutputFile(QProcess::nullDevice());
            xset.setStandardErrorFile(QProcess::nullDevice());
            xset.startDetached();
        }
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
