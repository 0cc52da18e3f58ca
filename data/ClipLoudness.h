#pragma once

#include <QString>

#include <optional>

// A clip's loudness as measured on its decoded audio (ITU-R BS.1770).
struct ClipLoudness {
    // What the measurement met besides figures; stored as a bit set.
    enum Note : int {
        NoAudio = 1,        // the file has no audio track
        Silent = 2,         // the audio never rises above the gates: no integrated loudness
        TooShort = 4,       // shorter than one 400 ms block: no integrated loudness
        Partial = 8,        // decoding failed part-way: the figures cover what came before
        FirstTrackOnly = 16,  // more than one audio track: the first one is measured
        Undecodable = 32,   // nothing of the audio could be decoded
    };

    bool measured = false;                // false: not measured yet
    std::optional<double> integrated;     // LUFS
    std::optional<double> range;          // LU
    std::optional<double> truePeak;       // dBTP
    int notes = 0;

    bool has(Note note) const { return (notes & note) != 0; }
    bool operator==(const ClipLoudness &) const = default;
};

// A channel's loudness settings (its section of the configuration).
struct LoudnessSettings {
    std::optional<double> target = -24.0;  // LUFS; none: clips play as they are
    double truePeakMax = -2.0;             // dBTP

    bool operator==(const LoudnessSettings &) const = default;
};

// The gain a clip plays with on a channel.
struct LoudnessGain {
    double db = 0.0;
    bool heldByCeiling = false;  // the true-peak ceiling keeps the clip below the target
};

// The gain that brings a measured clip to the target, lowered so that its
// true peak stays at or under the ceiling. No gain without a target or an
// integrated loudness (not measured, silent, too short).
LoudnessGain GainFor(const ClipLoudness &clip, const LoudnessSettings &settings);

// Accepted ranges of the settings.
inline constexpr double kLoudnessTargetMin = -40.0;
inline constexpr double kLoudnessTargetMax = -5.0;
inline constexpr double kTruePeakMaxMin = -10.0;
inline constexpr double kTruePeakMaxMax = 0.0;

// The settings as the channel's section keeps them: LoudnessTarget is a number
// of LUFS or "off", TruePeakMax a number of dBTP. A value that does not read,
// or lies outside its range, gives the default.
LoudnessSettings ReadLoudnessSettings(const QString &target, const QString &truePeakMax);
QString LoudnessTargetText(const LoudnessSettings &settings);
QString TruePeakMaxText(const LoudnessSettings &settings);
// A number of decibels as typed ("-24", "-23.5"); none when it does not read.
std::optional<double> DecibelsFromText(const QString &text);
