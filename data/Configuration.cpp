/*
 * Moves the station's settings between the configuration and branding profile files and the
 * in-memory Station. Loading reads the common keys, the shared search folders and each channel's
 * keys, creates the per-channel schedule and overlay folders, and resets run-time fields.
 * LoadConfiguration sizes the channel list from station.channelCount, so that count must be set
 * first. Saving is split in two: the station save writes the common keys, the Share section and
 * each channel's station keys, while the overlay save writes one channel's overlay keys and then
 * the overlay library's crawl settings taken from channel 0. A missing key takes the default given
 * at its read, and ResolveMediaFile finds a clip by file name in the search folders.
 */
#include "data/Configuration.h"

#include "data/DateTimeText.h"
#include "platform/CrawlSettingsFile.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

// Section names shared by the loads and saves; kDefaultStopTime serves both as a channel's default
// stop time and as the default shutdown time.
const QString kCommon = QStringLiteral("Common");
const QString kShare = QStringLiteral("Share");
const QString kDefaultStopTime = QStringLiteral("23:59:59");
const QString kDefaultContent = QStringLiteral("欢迎使用电视台硬盘自动播出系统！");

QString channelSection(int channel)
{
    return QStringLiteral("Channel%1").arg(channel);
}

QString weekKey(const QDate &date)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so the remainder turns Sunday into 0 and keeps
    // the other days: a Wednesday gives "Week3", a Sunday "Week0".
    return QStringLiteral("Week%1").arg(date.dayOfWeek() % 7);  // Sunday is 0
}

void makePath(const QString &dir)
{
    QDir().mkpath(dir);
}

// The eight stream key names, paired by index with streamTextFields in both reads and writes, so
// the two orders must match.
const QString kStreamKeys[] = {QStringLiteral("StreamUrl"),       QStringLiteral("StreamVideo"),
                               QStringLiteral("StreamSize"),      QStringLiteral("StreamFps"),
                               QStringLiteral("StreamVideoKbps"), QStringLiteral("StreamAudio"),
                               QStringLiteral("StreamAudioKbps"), QStringLiteral("StreamMuxKbps")};

// The stream keys' texts, in the order of kStreamKeys.
std::array<QString *, 8> streamTextFields(StreamSettingsTexts &t)
{
    // The pointers point into the caller's t, so they are only valid while t lives.
    return {&t.url, &t.video, &t.size, &t.fps, &t.videoKbps, &t.audio, &t.audioKbps, &t.muxKbps};
}

void readStreamKeys(const ProfileFile &ini, const QString &section, TPlayerProperty &c)
{
    // Missing keys read as empty texts; ReadStreamSettings turns the eight texts into settings
    // plus a refusal, and both are stored on the channel.
    StreamSettingsTexts texts;
    const std::array<QString *, 8> fields = streamTextFields(texts);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = ini.readString(section, kStreamKeys[i], QString());
    const StreamSettingsReading read = ReadStreamSettings(texts);
    c.Stream = read.settings;
    c.StreamRefused = read.refusal;
}

// Refused settings stay in the file as the operator wrote them; a station
// that never had a stream gets no stream keys.
void writeStreamKeys(ProfileFile &ini, const QString &section, const TPlayerProperty &c)
{
    if (c.StreamRefused)
        return;
    // A key with any non-empty value counts as present; a file holding only StreamUrl is then
    // rewritten with all eight keys, even when the settings equal the defaults.
    bool present = false;
    for (const QString &key : kStreamKeys)
        present = present || !ini.readString(section, key, QString()).isEmpty();
    // Nothing is written only when no key was there and the settings equal a default
    // StreamSettings.
    if (!present && c.Stream == StreamSettings{})
        return;
    StreamSettingsTexts texts = WriteStreamSettings(c.Stream);
    const std::array<QString *, 8> fields = streamTextFields(texts);
    for (std::size_t i = 0; i < fields.size(); ++i)
        ini.writeString(section, kStreamKeys[i], *fields[i]);
}

// Reads the station keys and the overlay keys of Channel k; the stop picture defaults to
// StopTV.bmp in the program folder.
void readChannelKeys(const ProfileFile &ini, const QString &programDir, int k, TPlayerProperty &c)
{
    const QString s = channelSection(k);
    c.Title = ini.readString(s, QStringLiteral("Title"), DefaultChannelTitle(k));
    c.StartUp = ini.readBool(s, QStringLiteral("StartUp"), false);
    c.Volume = static_cast<std::uint8_t>(ini.readInteger(s, QStringLiteral("Volume"), 80));
    c.PlayIndex = ini.readInteger(s, QStringLiteral("PlayIndex"), -1);
    c.OsdLogoImage = ini.readString(s, QStringLiteral("OsdLogoImage"), QString());
    c.OsdLogoX = ini.readInteger(s, QStringLiteral("OsdLogoX"), 15);
    c.OsdLogoY = ini.readInteger(s, QStringLiteral("OsdLogoY"), 25);
    c.Comm32ID = ini.readInteger(s, QStringLiteral("Comm32ID"), -1);
    c.ADX = ini.readInteger(s, QStringLiteral("ADX"), 10);
    c.ADY = ini.readInteger(s, QStringLiteral("ADY"), 10);
    c.StopTVFile = ini.readString(s, QStringLiteral("StopTVFile"), programDir + QStringLiteral("StopTV.bmp"));
    c.InSideOsdDir = static_cast<std::uint8_t>(ini.readInteger(s, QStringLiteral("InSideOsdDir"), 0));
    c.ADImage = ini.readString(s, QStringLiteral("ADImage"), QString());
    c.TextColor = static_cast<std::uint32_t>(ini.readInteger(s, QStringLiteral("TextColor"), 0xffffff));
    c.RectColor = static_cast<std::uint32_t>(ini.readInteger(s, QStringLiteral("RectColor"), 255));
    c.FrameColor = static_cast<std::uint32_t>(ini.readInteger(s, QStringLiteral("FrameColor"), 0xff0000));
    c.VisibleLogo = ini.readBool(s, QStringLiteral("VisibleLogo"), true);
    c.VisibleRect = ini.readBool(s, QStringLiteral("VisibleRect"), true);
    c.VisibleText = ini.readBool(s, QStringLiteral("VisibleText"), true);
    c.VisibleAdImg = ini.readBool(s, QStringLiteral("VisibleAdImg"), true);
    c.TextDistance = ini.readInteger(s, QStringLiteral("TextDistance"), 0);
    c.OsdSpeed = ini.readInteger(s, QStringLiteral("OsdSpeed"), 4);
    c.FontSize = ini.readInteger(s, QStringLiteral("FontSize"), 25);
    c.FontName = ini.readString(s, QStringLiteral("FontName"), QStringLiteral("MS Serif"));
    c.ShowTimeMode = static_cast<std::uint8_t>(ini.readInteger(s, QStringLiteral("ShowTimeMode"), 2));
    c.Content = ini.readString(s, QStringLiteral("Content"), kDefaultContent);
    c.ADImageWidth = ini.readInteger(s, QStringLiteral("ADImageWidth"), 0);
    c.ADImageHeight = ini.readInteger(s, QStringLiteral("ADImageHeight"), 0);
    c.StopTVTime = ini.readString(s, QStringLiteral("StopTVTime"), kDefaultStopTime);
    c.TimeStopTV = ini.readBool(s, QStringLiteral("TimeStopTV"), false);
    // Both loudness texts are passed together, each one empty when its key is absent.
    c.Loudness = ReadLoudnessSettings(ini.readString(s, QStringLiteral("LoudnessTarget"), QString()),
                                      ini.readString(s, QStringLiteral("TruePeakMax"), QString()));
    readStreamKeys(ini, s, c);
}

// Run-time fields that the file does not hold; they are set the same way at every load.
void resetRunTimeState(TPlayerProperty &c, const QDateTime &now)
{
    c.OsdMode = 0;
    c.OsdPictureMode = 0;
    c.ScrollX = 610;
    c.OsdText.clear();
    // Both overlay end times are one second before now, so they already lie in the past.
    c.OsdEndTime = DateTimeText(now.addSecs(-1));
    c.OsdPictureEndTime = c.OsdEndTime;
    c.ScrollRepeats = 0;
    c.PlayState = 0;
    c.ResumeEntry = -1;
    c.CurrentEntry = -1;
    // Yesterday's date, so it never equals today's.
    c.ScheduleDate = DateText(now.date().addDays(-1));
}

}  // namespace

QString DefaultChannelTitle(int channel)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九十");
    // The index is clamped into 0..9: channel 0 gives "Channel一", channel 9 and any higher channel
    // give "Channel十", and a negative channel gives "Channel一".
    const int index = std::clamp(channel, 0, int(numerals.size()) - 1);
    return QStringLiteral("Channel") + numerals.at(index);
}

int ReadChannelCount(const StationPaths &paths)
{
    const ProfileFile ini(paths.configFile());
    // A missing key gives 1; a value of 0 becomes 1 and 15 becomes 10.
    return std::clamp(ini.readInteger(kCommon, QStringLiteral("Channels"), 1), 1, 10);
}

void LoadBranding(Station &station)
{
    const ProfileFile ini(station.paths.brandingFile());
    const QString section = QStringLiteral("Ravelle");
    TagentInformation &agent = station.agent;

    agent.Splash = ini.readString(section, QStringLiteral("Splash"), QString());
    // A splash path that does not exist is retried by its file name in the system folder.
    // Backslashes become slashes first, so "C:\Media\splash.bmp" turns into systemDir +
    // "splash.bmp".
    if (!agent.Splash.isEmpty() && !QFileInfo::exists(agent.Splash)) {
        const QString name = QString(agent.Splash).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
        agent.Splash = station.paths.systemDir + name;
    }
    agent.Url = ini.readString(section, QStringLiteral("Url"), QString()).trimmed();
    agent.SoftName = ini.readString(section, QStringLiteral("SoftName"), QStringLiteral("Solvane高清硬盘播出系统V2013"));
    station.COM32 = ini.readBool(section, QStringLiteral("COM32"), false);

    // The keys of Content_Ravelle become the text's lines, each preceded by an empty line, so keys
    // A and B give "\r\nA\r\n\r\nB".
    QStringList lines;
    for (const QString &key : ini.sectionKeys(QStringLiteral("Content_Ravelle"))) {
        lines << QString() << key;
    }
    agent.Content = lines.join(QStringLiteral("\r\n"));
}

void LoadConfiguration(Station &station, const QDateTime &now)
{
    const ProfileFile ini(station.paths.configFile());
    TParameterInfo &params = station.params;
    params.ShieldkeyFlag = ini.readBool(kCommon, QStringLiteral("ShieldkeyFlag"), false);
    params.ScheduleClean = ini.readBool(kCommon, QStringLiteral("ScheduleClean"), false);
    params.Database = ini.readString(kCommon, QStringLiteral("Database"), QString()).trimmed();
    // PlayMode and Popedom are fixed here and are not read from the file.
    params.PlayMode = 1;
    params.Popedom = -1;

    // Each key of Share is one search folder; its value is not used.
    station.searchPaths = ini.sectionKeys(kShare);
    makePath(station.paths.programDir + QStringLiteral("Image/"));

    station.channels.resize(static_cast<std::size_t>(station.channelCount));
    for (int k = 0; k < station.channelCount; ++k) {
        TPlayerProperty &c = station.channels[static_cast<std::size_t>(k)];
        c.ScheduleActive = false;
        c.SendPending = false;
        // DB/k/ and Osd/k/ under the program folder, created when missing.
        c.ScheduleDir = station.paths.programDir + QStringLiteral("DB/%1/").arg(k);
        c.OsdDir = station.paths.programDir + QStringLiteral("Osd/%1/").arg(k);
        makePath(c.ScheduleDir);
        makePath(c.OsdDir);
        readChannelKeys(ini, station.paths.programDir, k, c);
        resetRunTimeState(c, now);
    }
}

void LoadTodayShutdown(Station &station, const QDateTime &now)
{
    const ProfileFile ini(station.paths.configFile());
    const QString key = weekKey(now.date());
    // Sections ShutDownFlag and ShutDownTime each hold one key per weekday, and only today's key
    // is read.
    station.params.ShutDownToday = ini.readBool(QStringLiteral("ShutDownFlag"), key, false);
    station.params.ShutDownTime = ini.readString(QStringLiteral("ShutDownTime"), key, kDefaultStopTime);
}

bool SaveConfiguration(const Station &station)
{
    ProfileFile ini(station.paths.configFile());
    WriteStationSettings(ini, station);
    return ini.save();
}

void WriteStationSettings(ProfileFile &ini, const Station &station)
{
    ini.writeBool(kCommon, QStringLiteral("ShieldkeyFlag"), station.params.ShieldkeyFlag);
    ini.writeBool(kCommon, QStringLiteral("ScheduleClean"), station.params.ScheduleClean);
    ini.writeInteger(kCommon, QStringLiteral("PlayMode"), station.params.PlayMode);
    // Database is written when it has a value or when the file already holds one, so an empty
    // value never adds a new empty key but does empty an existing one.
    if (!station.params.Database.isEmpty() || !ini.readString(kCommon, QStringLiteral("Database"), QString()).isEmpty())
        ini.writeString(kCommon, QStringLiteral("Database"), station.params.Database);

    // The section is rebuilt from scratch, so a folder removed from searchPaths also leaves the
    // file; each folder is written as a key with the value "1".
    ini.eraseSection(kShare);
    for (const QString &path : station.searchPaths)
        ini.writeString(kShare, path, QStringLiteral("1"));

    for (int k = 0; k < int(station.channels.size()); ++k) {
        const TPlayerProperty &c = station.channels[static_cast<std::size_t>(k)];
        const QString s = channelSection(k);
        // Only the station keys are written here; the overlay keys belong to
        // SaveChannelOverlaySettings.
        ini.writeString(s, QStringLiteral("Title"), c.Title);
        ini.writeBool(s, QStringLiteral("StartUp"), c.StartUp);
        ini.writeInteger(s, QStringLiteral("Volume"), c.Volume);
        ini.writeInteger(s, QStringLiteral("PlayIndex"), c.PlayIndex);
        ini.writeString(s, QStringLiteral("OsdLogoImage"), c.OsdLogoImage);
        ini.writeInteger(s, QStringLiteral("OsdLogoX"), c.OsdLogoX);
        ini.writeInteger(s, QStringLiteral("OsdLogoY"), c.OsdLogoY);
        ini.writeInteger(s, QStringLiteral("Comm32ID"), c.Comm32ID);
        ini.writeString(s, QStringLiteral("LoudnessTarget"), LoudnessTargetText(c.Loudness));
        ini.writeString(s, QStringLiteral("TruePeakMax"), TruePeakMaxText(c.Loudness));
        writeStreamKeys(ini, s, c);
    }
}

bool SaveChannelOverlaySettings(const Station &station, int channel)
{
    // A channel outside the list writes nothing; passing this check also means the list is
    // non-empty, which front() below relies on.
    if (channel < 0 || channel >= int(station.channels.size()))
        return false;
    const TPlayerProperty &c = station.channels[static_cast<std::size_t>(channel)];
    const QString s = channelSection(channel);

    ProfileFile ini(station.paths.configFile());
    ini.writeInteger(s, QStringLiteral("ADX"), c.ADX);
    ini.writeInteger(s, QStringLiteral("ADY"), c.ADY);
    ini.writeString(s, QStringLiteral("StopTVFile"), c.StopTVFile);
    ini.writeInteger(s, QStringLiteral("InSideOsdDir"), c.InSideOsdDir);
    ini.writeString(s, QStringLiteral("ADImage"), c.ADImage);
    ini.writeInteger(s, QStringLiteral("TextColor"), static_cast<int>(c.TextColor));
    ini.writeInteger(s, QStringLiteral("RectColor"), static_cast<int>(c.RectColor));
    ini.writeInteger(s, QStringLiteral("FrameColor"), static_cast<int>(c.FrameColor));
    ini.writeBool(s, QStringLiteral("VisibleLogo"), c.VisibleLogo);
    ini.writeBool(s, QStringLiteral("VisibleRect"), c.VisibleRect);
    ini.writeBool(s, QStringLiteral("VisibleText"), c.VisibleText);
    ini.writeBool(s, QStringLiteral("VisibleAdImg"), c.VisibleAdImg);
    ini.writeInteger(s, QStringLiteral("TextDistance"), c.TextDistance);
    ini.writeInteger(s, QStringLiteral("OsdSpeed"), c.OsdSpeed);
    ini.writeInteger(s, QStringLiteral("FontSize"), c.FontSize);
    ini.writeString(s, QStringLiteral("FontName"), c.FontName);
    ini.writeInteger(s, QStringLiteral("ShowTimeMode"), c.ShowTimeMode);
    ini.writeString(s, QStringLiteral("Content"), c.Content);
    ini.writeInteger(s, QStringLiteral("ADImageWidth"), c.ADImageWidth);
    ini.writeInteger(s, QStringLiteral("ADImageHeight"), c.ADImageHeight);
    ini.writeString(s, QStringLiteral("StopTVTime"), c.StopTVTime);
    ini.writeBool(s, QStringLiteral("TimeStopTV"), c.TimeStopTV);
    // When the station file cannot be saved, false is returned before the overlay library's file
    // is touched.
    if (!ini.save())
        return false;

    // The overlay library's own settings follow channel 0; a failure here
    // leaves the station's saved settings as they are.
    const TPlayerProperty &first = station.channels.front();
    WriteCrawlSettings(station.paths.overlayLibraryConfigFile(),
                       CrawlSettings{first.TextDistance, first.FontSize, first.FontName, first.TextColor});
    return true;
}

namespace {

// Anything there but a folder: a pipe or a device is a clip the player tries
// (and fails, or waits on, on its own channel's thread).
bool isMediaFile(const QString &path)
{
    const QFileInfo info(path);
    // A path counts as media when it exists and is not a folder.
    return info.exists() && !info.isDir();
}

}  // namespace

QString ResolveMediaFile(const Station &station, const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (isMediaFile(path))
        return path;
    // Clips may come from schedules written on another machine, so either separator ends the folder.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    for (const QString &folder : station.searchPaths) {
        // Folder and name are joined directly, so each search folder needs its trailing separator;
        // folders are tried in searchPaths order and the first match wins.
        const QString candidate = folder + name;
        if (isMediaFile(candidate))
            return candidate;
    }
    return QString();
}
