/*
 * Talks to the systemd service manager on the station's behalf. ServiceNotifier reports readiness
 * and stopping through sd_notify and, after readiness, feeds the watchdog from a timer on the
 * thread that owns the notifier. StationUnitOwnsTheStation asks systemctl for the station unit's
 * two states and leaves the verdict to LeaveStationToUnit, which always answers false for a copy
 * the unit started.
 */
#include "platform/ServiceManager.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdint>

#include <systemd/sd-daemon.h>

ServiceNotifier::ServiceNotifier(QObject *parent) : QObject(parent), watchdog_(new QTimer(this))
{
    // Runs on the interface thread: a blocked interface thread stops feeding it.
    connect(watchdog_, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
}

void ServiceNotifier::notifyReady()
{
    sd_notify(0, "READY=1\nSTATUS=On air");
    std::uint64_t usec = 0;
    // sd_watchdog_enabled gives the period in microseconds, so usec / 4000 is a quarter of it in
    // milliseconds, never under 100; WatchdogSec=20 gives 20000000 usec and a 5000 ms tick.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        // Four feeds per period: one late tick of the event loop is no hang.
        watchdog_->start(int(std::max<std::uint64_t>(usec / 4000, 100)));
        // The first feed goes out now rather than one tick later.
        sd_notify(0, "WATCHDOG=1");
    }
}

void ServiceNotifier::notifyStopping()
{
    watchdog_->stop();
    sd_notify(0, "STOPPING=1");
}

bool LeaveStationToUnit(bool startedByUnit, const QString &unitFileState, const QString &activeState)
{
    if (startedByUnit)
        return false;
    static const QStringList enabled{QStringLiteral("enabled"), QStringLiteral("enabled-runtime")};
    static const QStringList running{QStringLiteral("active"), QStringLiteral("activating"), QStringLiteral("reloading")};
    return enabled.contains(unitFileState) || running.contains(activeState);
}

bool StationUnitOwnsTheStation()
{
    const bool startedByUnit = qEnvironmentVariable("RAVELLE_UNIT") == kStationUnit;
    if (startedByUnit)
        return false;
    QProcess systemctl;
    systemctl.start(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("show"), QStringLiteral("-p"),
                                                  QStringLiteral("UnitFileState"), QStringLiteral("-p"),
                                                  QStringLiteral("ActiveState"), kStationUnit});
    // A systemctl that has not answered within three seconds is killed and reaped, and the answer
    // is false, as if no unit were there.
    if (!systemctl.waitForFinished(3000)) {
        systemctl.kill();
        systemctl.waitForFinished(1000);
        return false;
    }
    if (systemctl.exitStatus() != QProcess::NormalExit || systemctl.exitCode() != 0)
        return false;
    QString unitFileState, activeState;
    // Each property comes back as a Name=value line; section from field 1 keeps everything after
    // the first '=', so a value holding '=' stays whole.
    for (const QString &line : QString::fromUtf8(systemctl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("UnitFileState=")))
            unitFileState = line.section(QLatin1Char('='), 1).trimmed();
        else if (line.startsWith(QLatin1String("ActiveState=")))
            activeState = line.section(QLatin1Char('='), 1).trimmed();
    }
    // The environment check above has already handled the unit's own start, so false is passed
    // here.
    return LeaveStationToUnit(false, unitFileState, activeState);
}
