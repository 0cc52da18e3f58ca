#pragma once

#include "data/Station.h"

#include <QDateTime>

class ProfileFile;

// Reading and writing the station's configuration and branding files.

// Channel count from key Channels of section Common, clamped into 1..10.
int ReadChannelCount(const StationPaths &paths);

void LoadBranding(Station &station);
void LoadConfiguration(Station &station, const QDateTime &now);
void LoadTodayShutdown(Station &station, const QDateTime &now);

// The station save: Common, Share and each channel's station keys.
bool SaveConfiguration(const Station &station);
// What the station save writes, into a file the caller saves.
void WriteStationSettings(ProfileFile &ini, const Station &station);
// The overlay save of one channel, then the overlay library's settings from channel 0.
bool SaveChannelOverlaySettings(const Station &station, int channel);

// The file itself when it exists, else the first search path holding its file name, else "".
QString ResolveMediaFile(const Station &station, const QString &path);

// The default title of channel k: "Channel" followed by the Chinese numeral of k + 1.
QString DefaultChannelTitle(int channel);
