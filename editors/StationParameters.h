#pragma once

#include "data/ClipLoudness.h"
#include "data/StreamSettingsCheck.h"
#include "data/WeeklyShutdown.h"
#include "watch/WatchSettings.h"
#include "webstatus/HttpSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

struct Station;

// What the parameters dialog edits of one channel.
struct ChannelParameters {
    QString title;
    bool startUp = false;
    QString logoFile;
    int logoX = 15;
    int logoY = 25;
    WatchEntry watch;   // the on-air watch's durations and DTR switch, as written in Mult_Hd.ini
    LoudnessSettings loudness;
    StreamSettings stream;
    std::optional<StreamRefusal> streamRefused;  // why the start did not use the file's stream settings
};

// A copy of the station settings the parameters dialog edits. The dialog
// works on this copy; the station's records change only when it is applied.
struct StationParameters {
    std::vector<ChannelParameters> channels;
    WeeklyShutdownPlan shutdown;
    bool scheduleClean = false;
    bool shieldKeys = false;
    bool startWithSystem = false;
    bool autoLogin = false;
    QString autoUser;
    int playMode = 1;
    QStringList searchPaths;
    int port1 = -1;     // channel 0's Comm32ID
    int port2 = -1;     // channel 1's Comm32ID; only with two or more channels
    QString database;   // [Common] Database: empty for the library file, else a server (from the next start)
    HttpSettings http;  // [Common] HttpPort, HttpBind, HttpToken: the status server
};

// The station's settings, with the weekly plan read from its configuration file.
// A day whose stored time does not read never powers off, so it comes unticked
// with the default time.
StationParameters ReadStationParameters(const Station &station, bool startWithSystem);

// Puts the channels, search paths, switches and ports into the station's
// records. The automatic login and the weekly plan are not records: the
// dialog sets the one through the accounts and saves the other.
void ApplyStationParameters(const StationParameters &parameters, Station &station);

// The station save, the weekly plan, the channels' watch and the status
// server's settings, in one write of the configuration file. With a token the
// file is kept from other users.
bool SaveStationParameters(const Station &station, const StationParameters &edited);

// A search path as the list keeps it: the folder with a trailing separator.
QString SearchPathOf(const QString &folder);
// Appends the folder's search path unless the list holds it; true when it was added.
bool AddSearchPath(QStringList &paths, const QString &folder);
