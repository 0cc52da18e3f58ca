/*
 * Turns a StationStatus snapshot into the status server's two bodies: a compact JSON document and
 * Prometheus text. StatusJson builds one object per channel through channelJson, where empty clip
 * and file names become null and times go through isoTime. StatusMetrics writes each counter of a
 * fixed table as one header followed by one sample per channel. It then writes the raised-alarm
 * counters and the standing-alarm gauge with a sample for every channel and every watch kind. Both
 * functions only read the status.
 */
#include "watch/StationStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString isoTime(const QDateTime &t)
{
    // Converting to a fixed offset equal to the time's own offset makes the ISO text carry that
    // offset explicitly; an invalid time becomes an empty string.
    return t.isValid() ? t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

QJsonObject channelJson(const ChannelStatus &c)
{
    QJsonArray alarms;
    for (const ChannelStatus::Alarm &a : c.alarms)
        alarms.append(QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(WatchKindName(a.kind))},
                                  {QStringLiteral("since"), isoTime(a.since)}});
    // "next" is null when no next clip is known, and its "start" is null when nextStart is
    // invalid, meaning the next clip follows the one on air.
    QJsonValue next = QJsonValue::Null;
    if (!c.nextClip.isEmpty())
        next = QJsonObject{{QStringLiteral("clip"), c.nextClip},
                           {QStringLiteral("start"), c.nextStart.isValid() ? QJsonValue(isoTime(c.nextStart)) : QJsonValue()}};
    return QJsonObject{{QStringLiteral("channel"), c.channel},
                       {QStringLiteral("title"), c.title},
                       {QStringLiteral("engine"), c.engine},
                       {QStringLiteral("state"), c.state},
                       {QStringLiteral("clip"), c.clip.isEmpty() ? QJsonValue() : QJsonValue(c.clip)},
                       {QStringLiteral("file"), c.file.isEmpty() ? QJsonValue() : QJsonValue(c.file)},
                       {QStringLiteral("position"), c.position},
                       {QStringLiteral("duration"), c.duration},
                       {QStringLiteral("next"), next},
                       {QStringLiteral("alarms"), alarms}};
}

// A label value: backslash, quote and line feed escaped.
QByteArray label(const QString &text)
{
    QByteArray out;
    // Escaping runs over UTF-8 bytes. Backslash, quote and line feed are single bytes that never
    // occur inside a multi-byte sequence, so other characters pass unchanged: a title Sport "Live"
    // becomes Sport \"Live\".
    for (char ch : text.toUtf8()) {
        if (ch == '\\' || ch == '"')
            out += '\\';
        // A line feed is replaced rather than prefixed, so continue skips appending the raw byte.
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out;
}

}  // namespace

QByteArray StatusJson(const StationStatus &status)
{
    QJsonArray channels;
    for (const ChannelStatus &c : status.channels)
        channels.append(channelJson(c));
    const QJsonObject root{{QStringLiteral("station"), status.station},
                           {QStringLiteral("time"), isoTime(status.time)},
                           {QStringLiteral("channels"), channels}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray StatusMetrics(const StationStatus &status)
{
    struct Counter {
        const char *name;
        const char *help;
        // A pointer to a member lets one loop serve all six counters.
        quint64 ChannelStatus::Counters::*field;
    };
    static const Counter counters[] = {
        {"ravelle_frames_sent_total", "Frames that reached the channel's output on time.", &ChannelStatus::Counters::framesSent},
        {"ravelle_frames_dropped_total", "Frames that reached the output too late to be shown.", &ChannelStatus::Counters::framesDropped},
        {"ravelle_frames_repeated_total", "Frames whose time stamp did not advance past the previous frame's.", &ChannelStatus::Counters::framesRepeated},
        {"ravelle_clips_started_total", "Clips that went to air.", &ChannelStatus::Counters::clipsStarted},
        {"ravelle_clips_failed_total", "Clips that could not be opened.", &ChannelStatus::Counters::clipsFailed},
        {"ravelle_late_starts_total", "Timed entries that went to air more than a second after their set time.", &ChannelStatus::Counters::lateStarts},
    };
    QByteArray out;
    for (const Counter &k : counters) {
        // HELP and TYPE come once per metric ahead of all its samples, as the text format groups
        // samples under a single header.
        out += QByteArray("# HELP ") + k.name + ' ' + k.help + "\n# TYPE " + k.name + " counter\n";
        for (const ChannelStatus &c : status.channels)
            out += QByteArray(k.name) + "{channel=\"" + QByteArray::number(c.channel) + "\",title=\"" + label(c.title) + "\"} " +
                   QByteArray::number(c.counters.*k.field) + '\n';
    }
    out += "# HELP ravelle_alarms_raised_total Alarms the on-air watch raised.\n# TYPE ravelle_alarms_raised_total counter\n";
    for (const ChannelStatus &c : status.channels)
        for (WatchKind kind : kAllWatchKinds)
            out += "ravelle_alarms_raised_total{channel=\"" + QByteArray::number(c.channel) + "\",kind=\"" + WatchKindName(kind) +
                   "\"} " + QByteArray::number(c.counters.alarmsRaised[std::size_t(kind)]) + '\n';
    out += "# HELP ravelle_alarms_standing Alarms of the on-air watch standing now.\n# TYPE ravelle_alarms_standing gauge\n";
    for (const ChannelStatus &c : status.channels)
        for (WatchKind kind : kAllWatchKinds) {
            // A channel whose alarms list holds only freeze gets 1 for freeze and 0 for black,
            // silence and stall; each kind gets a sample either way.
            bool standing = false;
            for (const ChannelStatus::Alarm &a : c.alarms)
                standing = standing || a.kind == kind;
            out += "ravelle_alarms_standing{channel=\"" + QByteArray::number(c.channel) + "\",kind=\"" + WatchKindName(kind) +
                   "\"} " + (standing ? "1" : "0") + '\n';
        }
    return out;
}
