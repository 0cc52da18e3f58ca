/*
 * Computes a clip's playback gain from its measured loudness and a channel's settings, and
 * converts those settings to and from the text a channel's section stores.
 */
#include "data/ClipLoudness.h"

#include <algorithm>
#include <cmath>

LoudnessGain GainFor(const ClipLoudness &clip, const LoudnessSettings &settings)
{
    if (!settings.target || !clip.measured || !clip.integrated)
        return {};
    // The volume element the gain goes to stops at +20 dB.
    constexpr double kMaxBoost = 20.0;
    // Example: a target of -24 and an integrated loudness of -30 give +6 dB, while -50 would give
    // +26, held to +20. A true peak of -5 under a ceiling of -2 leaves 3 dB of room, so the gain
    // drops to 3 and heldByCeiling is set.
    LoudnessGain gain{std::min(*settings.target - *clip.integrated, kMaxBoost), false};
    if (clip.truePeak) {
        const double room = settings.truePeakMax - *clip.truePeak;
        if (room < gain.db) {
            gain.db = room;
            gain.heldByCeiling = true;
        }
    }
    return gain;
}

std::optional<double> DecibelsFromText(const QString &text)
{
    bool ok = false;
    // U+2212, the typographic minus sign, is read as a hyphen so that pasted figures still parse;
    // infinities and NaN are refused.
    const double value = text.trimmed().replace(QChar(0x2212), QLatin1Char('-')).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

LoudnessSettings ReadLoudnessSettings(const QString &target, const QString &truePeakMax)
{
    LoudnessSettings settings;
    if (target.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        settings.target.reset();
    } else if (const std::optional<double> value = DecibelsFromText(target);
               value && *value >= kLoudnessTargetMin && *value <= kLoudnessTargetMax) {
        settings.target = value;
    }
    if (const std::optional<double> value = DecibelsFromText(truePeakMax);
        value && *value >= kTruePeakMaxMin && *value <= kTruePeakMaxMax)
        settings.truePeakMax = *value;
    return settings;
}

QString LoudnessTargetText(const LoudnessSettings &settings)
{
    return settings.target ? QString::number(*settings.target) : QStringLiteral("off");
}

QString TruePeakMaxText(const LoudnessSettings &settings)
{
    return QString::number(settings.truePeakMax);
}
