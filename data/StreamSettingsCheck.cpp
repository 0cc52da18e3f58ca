/*
 * Checks a channel's stream settings and converts them to and from the texts of its ini section.
 * ParseStreamUrl takes a udp or srt url apart into a StreamAddress and refuses the first thing it
 * cannot accept. RefuseStreamSettings runs that parse, then checks size, frame rate and rates
 * against the fixed tables and StreamRateLimits. ReadStreamSettings turns the texts into settings
 * field by field, applies RefuseStreamSettings to the result and keeps whichever refusal concerns
 * the earlier field. The kSizes and kFps tables feed both the texts the dialog offers and the
 * values read back, so a text's position ties it to its numbers.
 */
#include "data/StreamSettingsCheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

using Problem = StreamProblem;

// Every refusal in this file is built here, and the optional it returns is always engaged, so a
// caller can return it directly to mean refused.
std::optional<StreamRefusal> refuse(StreamField field, StreamProblem problem, const QString &detail = QString())
{
    return StreamRefusal{field, problem, detail};
}

std::optional<StreamRefusal> urlRefusal(StreamProblem problem, const QString &detail = QString())
{
    return refuse(StreamField::Url, problem, detail);
}

// A whole decimal number without sign or spaces.
std::optional<int> wholeNumber(const QString &text)
{
    // Nine digits at most keeps toInt inside int, since the largest accepted text, 999999999, is
    // below 2^31. A sign, a space, a decimal point or an empty text gives no number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

bool isIpv4Literal(const QString &host)
{
    // An address needs exactly four dot-separated parts, each 0 to 255 and at most three digits,
    // so 1.2.3 and 0001.1.1.1 are refused while 010 still reads as ten.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        const std::optional<int> n = wholeNumber(part);
        if (!n || *n > 255 || part.size() > 3)
            return false;
    }
    return true;
}

bool isHost(const QString &host)
{
    // A bracketed text holding at least one colon counts as an IPv6 literal; its groups are not
    // checked any further.
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\]$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // A host made only of digits and dots must be a full IPv4 address, so 10.0.0 is not taken as a
    // name. Anything else must be a DNS name of at most 253 characters, with labels of 1 to 63
    // letters, digits or inner hyphens.
    if (host.startsWith(QLatin1Char('[')))
        return ipv6.match(host).hasMatch();
    if (numeric.match(host).hasMatch())
        return isIpv4Literal(host);
    return name.match(host).hasMatch();
}

// A Linux interface name: at most 15 characters, none of them a slash or a space.
bool isInterfaceName(const QString &name)
{
    // Only letters, digits and _ . : @ - pass, so a percent-decoded value cannot bring in a slash
    // or a space.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.:@-]{1,15}$"));
    return pattern.match(name).hasMatch();
}

struct Fps {
    const char *text;
    int num;
    int den;
};
// Rates are stored as exact fractions, with 29.97 as 30000/1001, so the settings compare num and
// den and never a decimal.
constexpr Fps kFps[] = {{"25", 25, 1}, {"29.97", 30000, 1001}, {"50", 50, 1}, {"59.94", 60000, 1001}};

struct Size {
    int width;
    int height;
};
// ReadStreamSettings indexes this table with a position found in StreamSizeTexts, which lists it
// in the same order.
constexpr Size kSizes[] = {{720, 576}, {1280, 720}, {1920, 1080}};

}  // namespace

std::optional<StreamRefusal> ParseStreamUrl(const QString &url, StreamAddress *address)
{
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    // A url with no '://', or with '://' at the very start and so no scheme, is malformed.
    if (schemeEnd <= 0)
        return urlRefusal(Problem::Malformed);
    StreamAddress a;
    const QString scheme = url.left(schemeEnd).toLower();
    if (scheme == QLatin1String("udp"))
        a.transport = StreamAddress::Transport::Udp;
    else if (scheme == QLatin1String("srt"))
        a.transport = StreamAddress::Transport::Srt;
    else
        return urlRefusal(Problem::UnknownScheme, url.left(schemeEnd));
    const bool srt = a.transport == StreamAddress::Transport::Srt;

    QString rest = url.mid(schemeEnd + 3);
    QString query;
    // The query is cut off before the host and port are examined, so a colon in a query value
    // cannot be taken for the port separator.
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    // No user, path or fragment: host and port only.
    if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('@')) || rest.contains(QLatin1Char('#')) ||
        query.contains(QLatin1Char('#')) || rest.contains(QLatin1Char(' ')))
        return urlRefusal(Problem::Malformed);
    // The port follows the last colon, which lets a bracketed IPv6 host keep its own colons.
    // [::1]:5000 gives host [::1] and port 5000, while [::1] alone has its last colon inside the
    // brackets and is refused for lacking a port.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || (rest.startsWith(QLatin1Char('[')) && colon < rest.indexOf(QLatin1Char(']'))))
        return urlRefusal(Problem::PortOutOfRange);
    a.host = rest.left(colon);
    const std::optional<int> port = wholeNumber(rest.mid(colon + 1));
    if (!port || *port < 1 || *port > 65535)
        return urlRefusal(Problem::PortOutOfRange);
    a.port = *port;
    // An empty host passes here; whether the transport allows one is decided once the SRT mode is
    // known.
    if (!a.host.isEmpty() && !isHost(a.host))
        return urlRefusal(Problem::Malformed);

    bool modeGiven = false;
    QSet<QString> seen;
    // An empty query gives no pairs. Splitting it would otherwise yield one empty pair, which
    // would then be refused.
    const QStringList pairs = query.isEmpty() ? QStringList() : query.split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        // A pair needs a key before '=', so 'ttl' alone or '=5' is malformed. 'ttl=' gives an
        // empty value, which each key's own check then refuses.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return urlRefusal(Problem::Malformed);
        const QString key = pair.left(equals);
        // Only the value is percent-decoded. The key is compared as written, so a repeated key is
        // found by its raw text.
        const QString value = QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        // A key given twice is refused; the later value does not replace the earlier one.
        if (seen.contains(key))
            return urlRefusal(Problem::Malformed);
        seen.insert(key);
        // Each key is accepted only for its own transport: ttl and iface for UDP; mode, latency
        // and passphrase for SRT. Any other pairing falls through to UnknownKey, with the key as
        // the detail.
        if (!srt && key == QLatin1String("ttl")) {
            const std::optional<int> ttl = wholeNumber(value);
            if (!ttl || *ttl > 255)
                return urlRefusal(Problem::TtlOutOfRange);
            a.ttl = *ttl;
        } else if (!srt && key == QLatin1String("iface")) {
            if (!isInterfaceName(value))
                return urlRefusal(Problem::BadInterface, value);
            a.iface = value;
        } else if (srt && key == QLatin1String("mode")) {
            if (value == QLatin1String("caller"))
                a.mode = StreamAddress::SrtMode::Caller;
            else if (value == QLatin1String("listener"))
                a.mode = StreamAddress::SrtMode::Listener;
            else
                return urlRefusal(Problem::UnknownMode, value);
            modeGiven = true;
        } else if (srt && key == QLatin1String("latency")) {
            const std::optional<int> latency = wholeNumber(value);
            if (!latency || *latency < kSrtLatencyMinMs || *latency > kSrtLatencyMaxMs)
                return urlRefusal(Problem::LatencyOutOfRange);
            a.latencyMs = *latency;
        } else if (srt && key == QLatin1String("passphrase")) {
            // The length counts the characters of the decoded text, so %41 counts as one.
            if (value.size() < kSrtPassphraseMin || value.size() > kSrtPassphraseMax)
                return urlRefusal(Problem::PassphraseLength);
            a.passphrase = value;
        } else {
            return urlRefusal(Problem::UnknownKey, key);
        }
    }
    if (srt && !modeGiven)
        a.mode = a.host.isEmpty() ? StreamAddress::SrtMode::Listener : StreamAddress::SrtMode::Caller;
    // Only an SRT listener may go without a host. UDP and an SRT caller are refused with
    // MissingHost, even when mode=caller is written with no host.
    const bool needsHost = !srt || a.mode == StreamAddress::SrtMode::Caller;
    if (needsHost && a.host.isEmpty())
        return urlRefusal(Problem::MissingHost);
    if (address)
        *address = a;
    return std::nullopt;
}

// Rates are in kb/s. The audio ceiling depends on the codec, 384 for MP2 and 320 for AAC, and the
// mux floor moves with the chosen video and audio rates. A field that has no rate gets a range of
// 0 to 0.
StreamRateRange StreamRateLimits(StreamField field, const StreamSettings &settings)
{
    switch (field) {
    case StreamField::VideoKbps: return {100, 50000};
    case StreamField::AudioKbps: return {32, settings.audio == StreamSettings::Audio::Mp2 ? 384 : 320};
    case StreamField::MuxKbps: return {MinimumMuxKbps(settings), 100000};
    default: return {};
    }
}

int MinimumMuxKbps(const StreamSettings &settings)
{
    // Adds 5%, rounded up, and 64 kb/s; qint64 keeps the multiplication from overflowing for large
    // rates. With the defaults: 3000 + 192 = 3192, times 105 is 335160, plus 99 and divided by 100
    // is 3352, and plus 64 gives 3416.
    const qint64 streams = qint64(settings.videoKbps) + settings.audioKbps;
    return int((streams * 105 + 99) / 100 + 64);
}

// Checks run in StreamField order, url first, so the refusal names the earliest field that breaks
// a rule. Size and frame rate must match a listed entry exactly.
std::optional<StreamRefusal> RefuseStreamSettings(const StreamSettings &s)
{
    if (!s.url.isEmpty()) {
        if (std::optional<StreamRefusal> url = ParseStreamUrl(s.url))
            return url;
    }
    if (StreamSizeText(s).isEmpty())
        return refuse(StreamField::Size, Problem::UnknownValue, QStringLiteral("%1x%2").arg(s.width).arg(s.height));
    if (StreamFpsText(s).isEmpty())
        return refuse(StreamField::Fps, Problem::UnknownValue, QStringLiteral("%1/%2").arg(s.fpsNum).arg(s.fpsDen));
    // The audio range depends on the audio codec already held in the settings, so the same rate
    // can pass for MP2 and fail for AAC.
    for (const auto &[field, value] : {std::pair{StreamField::VideoKbps, s.videoKbps}, std::pair{StreamField::AudioKbps, s.audioKbps}}) {
        const StreamRateRange range = StreamRateLimits(field, s);
        if (value < range.min || value > range.max)
            return refuse(field, Problem::OutOfRange, QString::number(value));
    }
    // A mux rate of 0 asks for no padding and skips both checks. Any other value must cover
    // MinimumMuxKbps, so raising the video rate can cause a stored mux rate to be refused.
    if (s.muxKbps != 0) {
        const StreamRateRange range = StreamRateLimits(StreamField::MuxKbps, s);
        if (s.muxKbps < range.min)
            return refuse(StreamField::MuxKbps, Problem::MuxTooLow, QString::number(s.muxKbps));
        if (s.muxKbps > range.max)
            return refuse(StreamField::MuxKbps, Problem::OutOfRange, QString::number(s.muxKbps));
    }
    return std::nullopt;
}

QString StreamVideoText(StreamSettings::Video video)
{
    return video == StreamSettings::Video::Mpeg2 ? QStringLiteral("mpeg2") : QStringLiteral("h264");
}

QString StreamAudioText(StreamSettings::Audio audio)
{
    return audio == StreamSettings::Audio::Aac ? QStringLiteral("aac") : QStringLiteral("mp2");
}

// Returns the listed text only when width and height both match exactly, and an empty text
// otherwise; callers treat empty as a size that is not offered.
QString StreamSizeText(const StreamSettings &settings)
{
    for (const Size &size : kSizes) {
        if (size.width == settings.width && size.height == settings.height)
            return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
    }
    return QString();
}

QString StreamFpsText(const StreamSettings &settings)
{
    for (const Fps &fps : kFps) {
        if (fps.num == settings.fpsNum && fps.den == settings.fpsDen)
            return QString::fromLatin1(fps.text);
    }
    return QString();
}

QStringList StreamSizeTexts()
{
    QStringList texts;
    for (const Size &size : kSizes)
        texts << QStringLiteral("%1x%2").arg(size.width).arg(size.height);
    return texts;
}

QStringList StreamFpsTexts()
{
    QStringList texts;
    for (const Fps &fps : kFps)
        texts << QString::fromLatin1(fps.text);
    return texts;
}

// Every field is read even after a refusal, so each readable field takes its value. firstRefusal
// keeps only the earliest problem met in reading order.
StreamSettingsReading ReadStreamSettings(const StreamSettingsTexts &texts)
{
    StreamSettingsReading r;
    StreamSettings &s = r.settings;
    auto firstRefusal = [&r](StreamField field, StreamProblem problem, const QString &detail) {
        if (!r.refusal)
            r.refusal = StreamRefusal{field, problem, detail};
    };
    // The url is only trimmed here; RefuseStreamSettings parses it further down.
    s.url = texts.url.trimmed();

    // An empty codec text keeps the default H264, and case does not matter, so MPEG2 reads as
    // mpeg2.
    const QString video = texts.video.trimmed().toLower();
    if (video == QLatin1String("mpeg2"))
        s.video = StreamSettings::Video::Mpeg2;
    else if (!video.isEmpty() && video != QLatin1String("h264"))
        firstRefusal(StreamField::Video, Problem::UnknownValue, texts.video.trimmed());

    // The text is lowercased so that 1920X1080 matches. Its position in StreamSizeTexts picks the
    // same entry of kSizes.
    const QString size = texts.size.trimmed().toLower();
    if (!size.isEmpty()) {
        const qsizetype i = StreamSizeTexts().indexOf(size);
        if (i < 0) {
            firstRefusal(StreamField::Size, Problem::UnknownValue, texts.size.trimmed());
        } else {
            s.width = kSizes[i].width;
            s.height = kSizes[i].height;
        }
    }

    // Frame-rate texts are matched as written after trimming: 29.97 reads, but 29.970 or
    // 30000/1001 does not.
    const QString fps = texts.fps.trimmed();
    if (!fps.isEmpty()) {
        const qsizetype i = StreamFpsTexts().indexOf(fps);
        if (i < 0) {
            firstRefusal(StreamField::Fps, Problem::UnknownValue, fps);
        } else {
            s.fpsNum = kFps[i].num;
            s.fpsDen = kFps[i].den;
        }
    }

    const QString audio = texts.audio.trimmed().toLower();
    if (audio == QLatin1String("aac"))
        s.audio = StreamSettings::Audio::Aac;
    else if (!audio.isEmpty() && audio != QLatin1String("mp2"))
        firstRefusal(StreamField::Audio, Problem::UnknownValue, texts.audio.trimmed());

    // Each rate field pairs its text with the int it fills, so one loop reads all three. A text
    // that is not a whole number is refused as OutOfRange and leaves the default in place.
    const std::pair<StreamField, std::pair<const QString *, int *>> rates[] = {
        {StreamField::VideoKbps, {&texts.videoKbps, &s.videoKbps}},
        {StreamField::AudioKbps, {&texts.audioKbps, &s.audioKbps}},
        {StreamField::MuxKbps, {&texts.muxKbps, &s.muxKbps}},
    };
    for (const auto &[field, text] : rates) {
        const QString value = text.first->trimmed();
        if (value.isEmpty())
            continue;
        if (const std::optional<int> n = wholeNumber(value))
            *text.second = *n;
        else
            firstRefusal(field, Problem::OutOfRange, value);
    }

    // The fields in the file's order: a field that does not read comes before a rule between fields.
    if (std::optional<StreamRefusal> broken = RefuseStreamSettings(s)) {
        // The smaller StreamField wins, and on the same field the reading refusal stays. For
        // example, a size of foo with a video rate of 50: reading refuses Size, the rule check
        // refuses VideoKbps, and Size is kept.
        if (!r.refusal || (broken->field < r.refusal->field))
            r.refusal = broken;
    }
    return r;
}

// Writes the texts that ReadStreamSettings reads back. A size or frame rate outside the lists is
// written as WxH or num/den, which reading refuses as UnknownValue; a mux rate of 0 is written as
// 0.
StreamSettingsTexts WriteStreamSettings(const StreamSettings &s)
{
    return {s.url,
            StreamVideoText(s.video),
            StreamSizeText(s).isEmpty() ? QStringLiteral("%1x%2").arg(s.width).arg(s.height) : StreamSizeText(s),
            StreamFpsText(s).isEmpty() ? QStringLiteral("%1/%2").arg(s.fpsNum).arg(s.fpsDen) : StreamFpsText(s),
            QString::number(s.videoKbps),
            StreamAudioText(s.audio),
            QString::number(s.audioKbps),
            QString::number(s.muxKbps)};
}
