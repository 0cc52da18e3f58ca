/*
 * Turns a clip's loudness measurement into operator text, one line per item joined by newlines. An
 * unmeasured clip gets a single line. Otherwise the text holds a figures line, then a line for
 * each note the clip carries, in the table's order, then a line for the true-peak ceiling when
 * GainFor reports that the ceiling held the gain back. A measured clip with nothing to report
 * yields an empty string.
 */
#include "editors/LoudnessText.h"

#include "i18n/LanguageTexts.h"

#include <QStringList>

namespace {

QString decibels(const std::optional<double> &value)
{
    // One decimal, or "-" when absent; for example, -23.04 gives "-23.0".
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("-");
}

}  // namespace

QString ClipLoudnessText(const ClipLoudness &loudness, const LoudnessSettings &settings)
{
    if (!loudness.measured)
        return LanguageText("LoudnessNotMeasured");
    QStringList lines;
    // A range alone does not produce the figures line; the line needs an integrated or true-peak
    // value.
    if (loudness.integrated || loudness.truePeak)
        lines << LanguageText("LoudnessFigures").arg(decibels(loudness.integrated), decibels(loudness.range),
                                                     decibels(loudness.truePeak));
    const std::pair<ClipLoudness::Note, const char *> notes[] = {
        {ClipLoudness::NoAudio, "LoudnessNoAudio"},       {ClipLoudness::Silent, "LoudnessSilent"},
        {ClipLoudness::TooShort, "LoudnessTooShort"},     {ClipLoudness::Partial, "LoudnessPartial"},
        {ClipLoudness::FirstTrackOnly, "LoudnessFirstTrack"}, {ClipLoudness::Undecodable, "LoudnessUndecodable"},
    };
    // Each note the clip has adds one line; a clip with several notes shows them in this table's
    // order.
    for (const auto &[note, key] : notes) {
        if (loudness.has(note))
            lines << LanguageText(key);
    }
    const LoudnessGain gain = GainFor(loudness, settings);
    // The shown shortfall is target − (integrated + gain). For example, a target of -23, an
    // integrated value of -30 and an allowed gain of +5 give -23 − (-25) = 2.0 dB still missing.
    if (gain.heldByCeiling && settings.target && loudness.integrated)
        lines << LanguageText("LoudnessHeldByCeiling")
                     .arg(QString::number(*settings.target - (*loudness.integrated + gain.db), 'f', 1));
    return lines.join(QLatin1Char('\n'));
}
