#pragma once

#include "watch/WatchKind.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class ProfileFile;

// How long each fault must last before its alarm rises, in seconds; 0 turns
// the kind off. Keys WatchBlack, WatchFreeze, WatchSilence, WatchStall in the
// channel's section of Mult_Hd.ini; WatchDtr=1 raises the DTR line of the
// channel's play-signal port while an alarm stands.
struct WatchSettings {
    std::array<int, kWatchKinds> seconds{5, 10, 10, 1};
    bool dtr = false;

    bool enabled(WatchKind kind) const { return seconds[std::size_t(kind)] > 0; }
    qint64 durationMs(WatchKind kind) const { return qint64(seconds[std::size_t(kind)]) * 1000; }
};

inline constexpr int kWatchMaxSeconds = 3600;

// The key of the kind in the channel's section.
QString WatchKey(WatchKind kind);

// The channel's settings. A value that is not a whole number from 0 to
// kWatchMaxSeconds keeps its default, and problems gets the operator's message for it.
WatchSettings ReadWatchSettings(const ProfileFile &ini, int channel, QStringList *problems);
// The operator's message for a value entered for the kind on the channel, empty when it is acceptable.
QString CheckWatchValue(int channel, WatchKind kind, const QString &value);
