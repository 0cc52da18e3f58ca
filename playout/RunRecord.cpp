#include "playout/RunRecord.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

constexpr std::size_t kStopsKept = 5;

QString stampText(const QDateTime &moment)
{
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
    entry.row = object.value("row").toInt(-1);
    entry.file = object.value("file").toString();
    entry.name = object.value("name").toString();
    entry.startedAt = readStamp(object.value("startedAt"));
    return entry;
}

}  // namespace

RunRecord::RunRecord(const QString &path, const QDateTime &now) : path_(path)
{
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // A record that does not read tells nothing about the last run: nothing is resumed.
        previousClean_ = root.isEmpty() || root.value("clean").toBool(true);
        if (!previousClean_) {
            for (const QJsonValue &value : root.value("channels").toArray()) {
                const QJsonObject object = value.toObject();
                ChannelState channel;
                if (object.value("onAir").isObject()) {
                    channel.onAir = readEntry(object.value("onAir").toObject());
                    for (const QJsonValue &stop : object.value("stops").toArray())
                        channel.stops.push_back(readStamp(stop));
                    channel.stops.push_back(now);
                    if (channel.stops.size() > kStopsKept)
                        channel.stops.erase(channel.stops.begin(), channel.stops.end() - kStopsKept);
                }
                previous_.push_back(channel);
            }
        }
    }
    // Until this run plays something else, a crash is still laid at the entry that was on air.
    current_ = previous_;
    write(false, true);
}

std::optional<EntryOnAir> RunRecord::interruptedEntry(int channel) const
{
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
    if (channelState.onAir && channelState.onAir->sameEntry(entry))
        ;  // the same entry goes on; its stops stay
    else if (interrupted && interrupted->sameEntry(entry))
        channelState.stops = stopsOnInterruptedEntry(channel);  // rejoined after the stop picture of the start
    else
        channelState.stops.clear();
    channelState.onAir = entry;
    write(false, false);
}

void RunRecord::noteOffAir(int channel)
{
    ChannelState &channelState = state(channel);
    if (!channelState.onAir)
        return;
    channelState = {};
    write(false, false);
}

std::optional<EntryOnAir> RunRecord::onAir(int channel) const
{
    if (channel < 0 || channel >= int(current_.size()))
        return std::nullopt;
    return current_[std::size_t(channel)].onAir;
}

void RunRecord::markClean()
{
    current_.clear();
    write(true, true);
}

RunRecord::ChannelState &RunRecord::state(int channel)
{
    if (channel >= int(current_.size()))
        current_.resize(std::size_t(channel) + 1);
    return current_[std::size_t(channel)];
}

// The run's start and end reach the disk before the station goes on; the
// entries on air only need to survive the process, so they are replaced as a
// whole (temporary file, then rename) without waiting for the disk.
bool RunRecord::write(bool clean, bool sync) const
{
    QJsonArray channels;
    for (const ChannelState &channel : current_) {
        QJsonObject object;
        if (channel.onAir) {
            object.insert("onAir", entryObject(*channel.onAir));
            QJsonArray stops;
            for (const QDateTime &stop : channel.stops)
                stops.append(stampText(stop));
            object.insert("stops", stops);
        }
        channels.append(object);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{"clean", clean}, {"channels", channels}}).toJson();
    if (sync)
        return WriteFileAtomically(path_, bytes);
    const QString temporary = path_ + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) == 0;
}
