#pragma once

#include "data/Station.h"

#include <QDateTime>

// Folders from the environment: RAVELLE_HOME moves the program directory away
// from the executable's folder, RAVELLE_SYSDIR moves the system configuration
// directory away from /var/lib/ravelle.
StationPaths StationPathsFromEnvironment(const QString &executableDir);

// Everything the station does before its first window: conventions, channel
// table, branding, configuration, today's power-off plan, the database file
// name and the path of the overlay text list.
void PrepareStation(Station &station, const StationPaths &paths, const QDateTime &now);
