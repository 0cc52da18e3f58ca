#pragma once

#include <QObject>
#include <QString>

class QTimer;

// The station under its systemd user unit. It tells the service manager when
// it is on air and feeds the unit's watchdog from the interface thread, so an
// interface thread blocked for longer than the unit's WatchdogSec is killed
// and restarted like a crash. Started any other way, every call does nothing.
class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    explicit ServiceNotifier(QObject *parent = nullptr);

    // The main window is shown: the unit is started, and the watchdog runs.
    void notifyReady();
    void notifyStopping();

private:
    QTimer *watchdog_ = nullptr;
};

// The user unit that supervises the station; the unit sets RAVELLE_UNIT to it.
inline const QString kStationUnit = QStringLiteral("ravelle.service");

// A copy not started by the unit (the desktop's automatic start, a click)
// leaves the station to the unit when the unit is enabled or running, so the
// two never both start it. The states are systemd's UnitFileState and ActiveState.
bool LeaveStationToUnit(bool startedByUnit, const QString &unitFileState, const QString &activeState);

// Asks the user's service manager about the station's unit (systemctl,
// with a short time-out); false when there is none to ask.
bool StationUnitOwnsTheStation();
