#pragma once

#include "data/StationRecords.h"

#include <QString>
#include <QStringList>

#include <vector>

// Where the station keeps its files. Folders end with '/'.
struct StationPaths {
    QString programDir;     // schedules, images, the database, the stop picture
    QString systemDir;      // Mult_Hd.ini and AgentInfo.ini
    QString libraryDir;     // the program's own folder: its libraries and their settings files

    QString configFile() const { return systemDir + QStringLiteral("Mult_Hd.ini"); }
    QString brandingFile() const { return systemDir + QStringLiteral("AgentInfo.ini"); }
    QString overlayLibraryConfigFile() const { return libraryDir + QStringLiteral("Vestra.ini"); }
};

// Every process-wide record of the station: the channel table, the station
// parameters, the branding and the shared lists. One exists per process (see
// TheStation); tests make their own.
struct Station {
    StationPaths paths;
    int channelCount = 1;
    std::vector<TPlayerProperty> channels;
    TParameterInfo params;
    TagentInformation agent;
    bool COM32 = false;
    QStringList searchPaths;
    QStringList serialPorts;
    QString osdIniPath;
};

Station &TheStation();
