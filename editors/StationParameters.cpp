/*
 * Moves the station's settings between its records, its configuration file and the
 * StationParameters copy that the dialog edits. ReadStationParameters builds the copy from the
 * records and from the file's watch entries, status server settings and weekly plan.
 * ApplyStationParameters writes back only into the records, while SaveStationParameters writes the
 * file in a single save. Channels are matched by index, and only the first two channels carry
 * ports.
 */
#include "editors/StationParameters.h"

#include "data/Configuration.h"
#include "data/Station.h"
#include "platform/ProfileFile.h"

StationParameters ReadStationParameters(const Station &station, bool startWithSystem)
{
    StationParameters p;
    const ProfileFile ini(station.paths.configFile());
    for (const TPlayerProperty &c : station.channels) {
        // k is the index of the channel being added; it is the key of that channel's watch entry
        // in the file.
        const int k = int(p.channels.size());
        p.channels.push_back({c.Title, c.StartUp, c.OsdLogoImage, c.OsdLogoX, c.OsdLogoY, ReadWatchEntry(ini, k), c.Loudness,
                              c.Stream, c.StreamRefused});
    }
    p.http = ReadHttpSettings(ini);
    p.shutdown = ReadWeeklyShutdownPlan(station);
    // A day whose time text does not read is replaced by a default WeekdayShutdown, which is
    // unticked.
    for (WeekdayShutdown &day : p.shutdown) {
        if (!IsShutdownTimeText(day.time))
            day = WeekdayShutdown{};
    }
    const TParameterInfo &params = station.params;
    p.scheduleClean = params.ScheduleClean;
    p.shieldKeys = params.ShieldkeyFlag;
    p.startWithSystem = startWithSystem;
    p.autoLogin = params.AutoLogin;
    p.autoUser = params.AutoUser;
    p.playMode = params.PlayMode;
    p.searchPaths = station.searchPaths;
    p.database = params.Database;
    // A port stays -1 when its channel does not exist.
    if (!station.channels.empty())
        p.port1 = station.channels[0].Comm32ID;
    if (station.channels.size() > 1)
        p.port2 = station.channels[1].Comm32ID;
    return p;
}

void ApplyStationParameters(const StationParameters &p, Station &station)
{
    // Only the channels held by both lists are applied; extra channels on either side are left
    // untouched.
    const std::size_t count = std::min(p.channels.size(), station.channels.size());
    for (std::size_t k = 0; k < count; ++k) {
        TPlayerProperty &c = station.channels[k];
        const ChannelParameters &edited = p.channels[k];
        c.Title = edited.title;
        c.StartUp = edited.startUp;
        c.OsdLogoImage = edited.logoFile;
        c.OsdLogoX = edited.logoX;
        c.OsdLogoY = edited.logoY;
        c.Loudness = edited.loudness;
        // The dialog refuses settings that break the rules, so what it applies is in use from now on.
        c.Stream = edited.stream;
        c.StreamRefused.reset();
    }
    station.searchPaths = p.searchPaths;
    // The text is trimmed before it is stored, so whitespace alone becomes empty, which selects
    // the library file.
    station.params.Database = p.database.trimmed();
    TParameterInfo &params = station.params;
    params.ShieldkeyFlag = p.shieldKeys;
    params.ScheduleClean = p.scheduleClean;
    params.PlayMode = p.playMode;
    if (!station.channels.empty())
        station.channels[0].Comm32ID = p.port1;
    if (station.channels.size() > 1)
        station.channels[1].Comm32ID = p.port2;
}

bool SaveStationParameters(const Station &station, const StationParameters &edited)
{
    ProfileFile ini(station.paths.configFile());
    WriteWeeklyShutdownPlan(ini, edited.shutdown);
    WriteStationSettings(ini, station);
    // Watch entries are written only for channels that both lists hold.
    for (int k = 0; k < int(edited.channels.size()) && k < int(station.channels.size()); ++k)
        WriteWatchEntry(ini, k, edited.channels[std::size_t(k)].watch);
    WriteHttpSettings(ini, edited.http);
    // The save keeps the old file's permissions: taken from others first, the
    // token and the streams' SRT passphrases never reach them.
    bool token = !edited.http.token.isEmpty();
    for (const ChannelParameters &channel : edited.channels) {
        StreamAddress address;
        token = token || (!ParseStreamUrl(channel.stream.url, &address) && !address.passphrase.isEmpty());
    }
    // If the file cannot be restricted before the save, nothing is written and false is returned.
    // After a successful write, the result also depends on restricting the file once more.
    if (token && !KeepFromOtherUsers(ini.path()))
        return false;
    return ini.save() && (!token || KeepFromOtherUsers(ini.path()));
}

QString SearchPathOf(const QString &folder)
{
    // Either separator counts as trailing: "C:/media" becomes "C:/media/", while "C:\media\" is
    // returned unchanged.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

bool AddSearchPath(QStringList &paths, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = SearchPathOf(folder);
    // The comparison is on exact text, so "C:/a/" and "C:\a\" are treated as two different paths.
    if (paths.contains(path))
        return false;
    paths << path;
    return true;
}
