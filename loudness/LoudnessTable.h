#pragma once

#include "data/ClipLoudness.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// The measured loudness of the library's files and each channel's settings,
// for the players: a player asks for the gain of the file it opens from its
// own thread while the interface thread adds measurements. Files are found
// by their path, else by their name alone (a clip found through a search path).
class LoudnessTable {
public:
    void set(const QString &file, const ClipLoudness &loudness);
    std::optional<ClipLoudness> find(const QString &file) const;

    void setSettings(int channel, const LoudnessSettings &settings);
    LoudnessSettings settings(int channel) const;

    // The gain the file plays with on the channel; 0 dB for a file not measured.
    LoudnessGain gainFor(int channel, const QString &file) const;

private:
    std::optional<ClipLoudness> findLocked(const QString &file) const;

    mutable std::mutex mutex_;
    QHash<QString, ClipLoudness> byPath_;
    QHash<QString, ClipLoudness> byName_;
    std::vector<LoudnessSettings> settings_;
};
