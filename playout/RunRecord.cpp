/*
 * Keeps the run record as one JSON file, so a start can tell whether the last run ended cleanly
 * and what each channel had on air. The constructor reads the old file once, carries over each
 * interrupted entry with its stops and the series of quick restarts, then at once writes the file
 * back as unclean. noteOnAir and noteOffAir rewrite it after each change, and markClean writes it
 * clean with no channels. previous_ stays as the constructor read it, while current_ is what is
 * written.
 */
#include "playout/RunRecord.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each entry keeps at most this many stops; IsCrashLoop looks only at the last two.
constexpr std::size_t kStopsKept = 5;
// Enough for the longest restart delay.
constexpr std::size_t kRestartsKept = 16;

QString stampText(const QDateTime &moment)
{
    // Milliseconds are kept so readStamp gets the same moment back; a missing or bad stamp reads
    // as an invalid QDateTime.
    return moment.toString(Qt::ISODateWithMs);
}

QDateTime readStamp(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QJsonObject entryObject(const EntryOnAir &entry)
{
    return {{"source", entry.source == EntryOnAir::Source::Manual ? "manual" : "schedule"},
            {"date", entry.date},
            {"row", entry.row},
            {"file", entry.file},
            {"name", entry.name},
            {"startedAt", stampText(entry.startedAt)}};
}

EntryOnAir readEntry(const QJsonObject &object)
{
    EntryOnAir entry;
    entry.source = object.value("source").toString() == QLatin1String("manual") ? EntryOnAir::Source::Manual
                                                                                 : EntryOnAir::Source::Schedule;
    entry.date = object.value("date").toString();
    // A missing row reads as -1, as in a new EntryOnAir.
    entry.row = object.value("row").toInt(-1);
    entry.file = object.value("file").toString();
    entry.name = object.value("name").toString();
    entry.startedAt = readStamp(object.value("startedAt"));
    return entry;
}

}  // namespace

RunRecord::RunRecord(const QString &path, const QDateTime &now) : path_(path), startedAt_(now)
{
    QFile file(path_);
    if (file.exists()) {
        // A record that is there but does not read was cut short by the stop
        // itself (a power loss in the middle of a write): the stop was unclean.
        const QJsonObject root =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
        // Anything but a literal true counts as unclean, and that includes an empty or unreadable
        // file.
        previousClean_ = root.value("clean").isBool() && root.value("clean").toBool();
        if (!previousClean_) {
            for (const QJsonValue &value : root.value("channels").toArray()) {
                const QJsonObject object = value.toObject();
                ChannelState channel;
                // A channel with nothing on air still gets an empty state, so the index stays the
                // channel number.
                if (object.value("onAir").isObject()) {
                    channel.onAir = readEntry(object.value("onAir").toObject());
                    for (const QJsonValue &stop : object.value("stops").toArray())
                        channel.stops.push_back(readStamp(stop));
                    // This start is one more stop on the entry. Example: five stored stops plus
                    // now make six, so the oldest is erased.
                    channel.stops.push_back(now);
                    if (channel.stops.size() > kStopsKept)
                        channel.stops.erase(channel.stops.begin(), channel.stops.end() - kStopsKept);
                }
                previous_.push_back(channel);
            }
            const QDateTime previousStart = readStamp(root.value("startedAt"));
            // The series of restarts goes on only if the last run was shorter than kSteadyRunMs. A
            // longer run, or one whose start does not read, leaves just this start, so
            // uncleanStopsInARow is 1.
            if (previousStart.isValid() && previousStart.msecsTo(now) < kSteadyRunMs) {
                for (const QJsonValue &stop : root.value("restarts").toArray())
                    restarts_.push_back(readStamp(stop));
            }
            restarts_.push_back(now);
            if (restarts_.size() > kRestartsKept)
                restarts_.erase(restarts_.begin(), restarts_.end() - kRestartsKept);
        }
    }
    // Until this run plays something else, a crash is still laid at the entry that was on air.
    current_ = previous_;
    // Written as unclean at once, so any stop from here on is seen by the next start.
    write(false);
}

std::optional<EntryOnAir> RunRecord::interruptedEntry(int channel) const
{
    // After a clean end previous_ is empty, so every channel gives nothing.
    if (channel < 0 || channel >= int(previous_.size()))
        return std::nullopt;
    return previous_[std::size_t(channel)].onAir;
}

std::vector<QDateTime> RunRecord::stopsOnInterruptedEntry(int channel) const
{
    if (channel < 0 || channel >= int(previous_.size()))
        return {};
    return previous_[std::size_t(channel)].stops;
}

bool RunRecord::isCrashLoop(int channel, const EntryOnAir &entry) const
{
    const std::optional<EntryOnAir> interrupted = interruptedEntry(channel);
    return interrupted && interrupted->sameEntry(entry) && IsCrashLoop(stopsOnInterruptedEntry(channel));
}

void RunRecord::noteOnAir(int channel, const EntryOnAir &entry)
{
    ChannelState &channelState = state(channel);
    const std::optional<EntryOnAir> interrupted = interruptedEntry(channel);
    // The entry's stops follow it. They stay when the same entry goes on, come back from the
    // interrupted run when that entry is joined again, and are cleared for anything else.
    if (channelState.onAir && channelState.onAir->sameEntry(entry))
        ;  // the same entry goes on; its stops stay
    else if (interrupted && interrupted->sameEntry(entry))
        channelState.stops = stopsOnInterruptedEntry(channel);  // rejoined after the stop picture of the start
    else
        channelState.stops.clear();
    channelState.onAir = entry;
    write(false);
}

void RunRecord::noteOffAir(int channel)
{
    ChannelState &channelState = state(channel);
    if (!channelState.onAir)
        return;
    // Clearing the state drops the stops too, so a later entry starts a new history.
    channelState = {};
    write(false);
}

std::optional<EntryOnAir> RunRecord::onAir(int channel) const
{
    if (channel < 0 || channel >= int(current_.size()))
        return std::nullopt;
    return current_[std::size_t(channel)].onAir;
}

void RunRecord::markClean()
{
    // The clean file lists no channels. restarts_ is still written, but a start that finds the
    // record clean never reads it.
    current_.clear();
    write(true);
}

RunRecord::ChannelState &RunRecord::state(int channel)
{
    if (channel >= int(current_.size()))
        current_.resize(std::size_t(channel) + 1);
    return current_[std::size_t(channel)];
}

bool RunRecord::write(bool clean) const
{
    QJsonArray channels;
    for (const ChannelState &channel : current_) {
        QJsonObject object;
        // A channel off air is written as an empty object, which keeps the array indexed by
        // channel.
        if (channel.onAir) {
            object.insert("onAir", entryObject(*channel.onAir));
            QJsonArray stops;
            for (const QDateTime &stop : channel.stops)
                stops.append(stampText(stop));
            object.insert("stops", stops);
        }
        channels.append(object);
    }
    QJsonArray restarts;
    for (const QDateTime &restart : restarts_)
        restarts.append(stampText(restart));
    const QJsonObject root{{"clean", clean}, {"startedAt", stampText(startedAt_)}, {"restarts", restarts}, {"channels", channels}};
    return WriteFileAtomically(path_, QJsonDocument(root).toJson());
}
