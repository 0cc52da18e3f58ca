/*
 * Turns a StreamRefusal into the operator's words, taken from the language file. StreamFieldName
 * names the field, and reason picks the message for the problem, filling in the refusal's detail
 * and any limits. StreamRefusalText puts the field and the reason together, and
 * StreamRefusalMessage puts the channel title in front of that. Only the out-of-range and mux
 * problems need the settings, because their limits depend on them.
 */
#include "editors/StreamSettingsText.h"

#include "i18n/LanguageTexts.h"

QString StreamFieldName(StreamField field)
{
    switch (field) {
    case StreamField::Url: return LanguageText("StreamFieldUrl");
    case StreamField::Video: return LanguageText("StreamFieldVideo");
    case StreamField::Size: return LanguageText("StreamFieldSize");
    case StreamField::Fps: return LanguageText("StreamFieldFps");
    case StreamField::VideoKbps: return LanguageText("StreamFieldVideoKbps");
    case StreamField::Audio: return LanguageText("StreamFieldAudio");
    case StreamField::AudioKbps: return LanguageText("StreamFieldAudioKbps");
    case StreamField::MuxKbps: return LanguageText("StreamFieldMuxKbps");
    }
    // Reached only for a value outside the listed fields; the name is then empty.
    return QString();
}

namespace {

QString reason(const StreamRefusal &r, const StreamSettings &settings)
{
    switch (r.problem) {
    case StreamProblem::Malformed: return LanguageText("StreamUrlMalformed");
    case StreamProblem::UnknownScheme: return LanguageText("StreamUrlScheme").arg(r.detail);
    case StreamProblem::UnknownKey: return LanguageText("StreamUrlKey").arg(r.detail);
    case StreamProblem::UnknownMode: return LanguageText("StreamUrlMode").arg(r.detail);
    case StreamProblem::MissingHost: return LanguageText("StreamUrlHost");
    case StreamProblem::PortOutOfRange: return LanguageText("StreamUrlPort");
    case StreamProblem::TtlOutOfRange: return LanguageText("StreamUrlTtl");
    case StreamProblem::BadInterface: return LanguageText("StreamUrlInterface").arg(r.detail);
    case StreamProblem::LatencyOutOfRange:
        // The bounds come from the constants, so the message always matches the limits the check
        // uses.
        return LanguageText("StreamUrlLatency").arg(QString::number(kSrtLatencyMinMs), QString::number(kSrtLatencyMaxMs));
    case StreamProblem::PassphraseLength:
        return LanguageText("StreamUrlPassphrase").arg(QString::number(kSrtPassphraseMin), QString::number(kSrtPassphraseMax));
    case StreamProblem::UnknownValue: return LanguageText("StreamValueUnknown").arg(r.detail);
    case StreamProblem::OutOfRange: {
        // The range is looked up for the refused field under the same settings, so the bounds
        // shown are the ones that refused the value.
        const StreamRateRange range = StreamRateLimits(r.field, settings);
        return LanguageText("StreamRateOutOfRange").arg(r.detail, QString::number(range.min), QString::number(range.max));
    }
    // The minimum is computed from the entered settings, and the detail is the mux rate that was
    // refused.
    case StreamProblem::MuxTooLow: return LanguageText("StreamMuxTooLow").arg(r.detail, QString::number(MinimumMuxKbps(settings)));
    }
    return QString();
}

}  // namespace

QString StreamRefusalText(const StreamRefusal &refusal, const StreamSettings &settings)
{
    // The field name fills the first placeholder and the reason fills the second.
    return LanguageText("StreamRefusalDetail").arg(StreamFieldName(refusal.field), reason(refusal, settings));
}

QString StreamRefusalMessage(const QString &channelTitle, const StreamRefusal &refusal, const StreamSettings &settings)
{
    return LanguageText("StreamRefused").arg(channelTitle, StreamRefusalText(refusal, settings));
}
