#pragma once

#include "data/Station.h"

#include <QDateTime>

// Folders from the environment: RAVELLE_HOME moves the program directory and
// RAVELLE_SYSDIR the system configuration directory away from the defaults of
// the program's layout (ProgramLayout): built from source the executable's
// folder and /var/lib/ravelle, installed the user's data and configuration
// folders.
StationPaths StationPathsFromEnvironment(const QString &executableDir);

// Everything the station does before its first window: conventions, channel
// table, branding, configuration, today's power-off plan, the database file
// name, the path of the overlay text list, and the shipped default stop
// picture for a program directory that has none.
void PrepareStation(Station &station, const StationPaths &paths, const QDateTime &now);
