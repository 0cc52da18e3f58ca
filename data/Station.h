#pragma once

#include "data/StationRecords.h"

class ChannelCommands;

#include <QString>
#include <QStringList>

#include <vector>

// Where the station keeps its files. Folders end with '/'.
struct StationPaths {
    QString programDir;     // schedules, images, the database, the stop picture
    QString systemDir;      // Mult_Hd.ini and AgentInfo.ini
    QString libraryDir;     // the program's own libraries and helper programs (see ProgramLayout)
    QString sharedDir;      // data shipped with the program: the language files
    QString librarySettingsDir;  // where the libraries read their settings files; empty: libraryDir

    QString configFile() const { return systemDir + QStringLiteral("Mult_Hd.ini"); }
    QString brandingFile() const { return systemDir + QStringLiteral("AgentInfo.ini"); }
    QString overlayLibraryConfigFile() const
    {
        return (librarySettingsDir.isEmpty() ? libraryDir : librarySettingsDir) + QStringLiteral("Vestra.ini");
    }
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
    ChannelCommands *playout = nullptr;  // the running channels; none: no channel runs
};

Station &TheStation();
