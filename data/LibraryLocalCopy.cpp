/*
 * Keeps a JSON file holding each channel's manual playlist rows, per-clip play counts and the set
 * of channels whose lists changed locally. The constructor loads the file when enabled() holds,
 * and every change is written back at once. rememberList stores rows as given, changeList stores
 * rows and marks the channel pending, and countPlay adds to a clip's count. clearPendingList and
 * clearPendingPlays drop those marks and counts.
 */
#include "data/LibraryLocalCopy.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonObject clipToJson(const ClipRecord &c)
{
    return QJsonObject{{QStringLiteral("ClipID"), c.ClipID},       {QStringLiteral("ClipName"), c.ClipName},
                       {QStringLiteral("CN_PY"), c.CN_PY},         {QStringLiteral("CN_Len"), c.CN_Len},
                       {QStringLiteral("ClipType"), c.ClipType},   {QStringLiteral("Volume"), c.Volume},
                       {QStringLiteral("Singer_Role"), c.Singer_Role}, {QStringLiteral("SR_PY"), c.SR_PY},
                       {QStringLiteral("FileName"), c.FileName},   {QStringLiteral("ClipOsd"), c.ClipOsd},
                       {QStringLiteral("Duration"), c.Duration},   {QStringLiteral("TotalFrame"), c.TotalFrame},
                       {QStringLiteral("Videofmt"), c.Videofmt},   {QStringLiteral("PaiHang"), c.PaiHang},
                       {QStringLiteral("Balance"), c.Balance},     {QStringLiteral("RowVersion"), c.RowVersion}};
}

// A missing field takes a default: ClipID -1, Volume 50, Balance 2, and zero or empty for the
// rest.
ClipRecord clipFromJson(const QJsonObject &o)
{
    ClipRecord c;
    c.ClipID = o.value(QStringLiteral("ClipID")).toInt(-1);
    c.ClipName = o.value(QStringLiteral("ClipName")).toString();
    c.CN_PY = o.value(QStringLiteral("CN_PY")).toString();
    c.CN_Len = o.value(QStringLiteral("CN_Len")).toInt();
    c.ClipType = o.value(QStringLiteral("ClipType")).toString();
    c.Volume = o.value(QStringLiteral("Volume")).toInt(50);
    c.Singer_Role = o.value(QStringLiteral("Singer_Role")).toString();
    c.SR_PY = o.value(QStringLiteral("SR_PY")).toString();
    c.FileName = o.value(QStringLiteral("FileName")).toString();
    c.ClipOsd = o.value(QStringLiteral("ClipOsd")).toString();
    c.Duration = o.value(QStringLiteral("Duration")).toInt();
    c.TotalFrame = o.value(QStringLiteral("TotalFrame")).toInt();
    c.Videofmt = o.value(QStringLiteral("Videofmt")).toString();
    c.PaiHang = o.value(QStringLiteral("PaiHang")).toInt();
    c.Balance = o.value(QStringLiteral("Balance")).toInt(2);
    c.RowVersion = o.value(QStringLiteral("RowVersion")).toInt();
    return c;
}

}  // namespace

LibraryLocalCopy::LibraryLocalCopy(const QString &file) : file_(file)
{
    if (enabled())
        load();
}

void LibraryLocalCopy::load()
{
    QFile file(file_);
    // A missing or unreadable file leaves the copy empty, and text that is not a JSON object also
    // reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject lists = root.value(QStringLiteral("lists")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        std::vector<ManualListRow> rows;
        for (const QJsonValue &entry : it.value().toArray()) {
            const QJsonObject o = entry.toObject();
            rows.push_back({o.value(QStringLiteral("ListID")).toInt(-1), o.value(QStringLiteral("IconStates")).toInt(),
                            clipFromJson(o.value(QStringLiteral("clip")).toObject())});
        }
        // Object keys are channel numbers written as text; a key that is not a number reads as
        // channel 0.
        lists_[it.key().toInt()] = std::move(rows);
    }
    const QJsonObject plays = root.value(QStringLiteral("plays")).toObject();
    for (auto it = plays.begin(); it != plays.end(); ++it) {
        // Counts of zero or less are dropped.
        if (it.value().toInt() > 0)
            plays_[it.key().toInt()] = it.value().toInt();
    }
    for (const QJsonValue &channel : root.value(QStringLiteral("pendingLists")).toArray())
        pendingLists_.insert(channel.toInt());
}

bool LibraryLocalCopy::save() const
{
    if (!enabled())
        return false;
    QJsonObject lists;
    for (const auto &[channel, rows] : lists_) {
        QJsonArray entries;
        for (const ManualListRow &row : rows)
            entries.append(QJsonObject{{QStringLiteral("ListID"), row.ListID},
                                       {QStringLiteral("IconStates"), row.IconStates},
                                       {QStringLiteral("clip"), clipToJson(row.clip)}});
        lists.insert(QString::number(channel), entries);
    }
    QJsonObject plays;
    for (const auto &[clipId, count] : plays_)
        plays.insert(QString::number(clipId), count);
    QJsonArray pending;
    for (int channel : pendingLists_)
        pending.append(channel);
    const QJsonObject root{{QStringLiteral("lists"), lists}, {QStringLiteral("plays"), plays},
                           {QStringLiteral("pendingLists"), pending}};
    // QSaveFile writes to a temporary file and replaces the old file only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile file(file_);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) >= 0 &&
           file.commit();
}

std::optional<std::vector<ManualListRow>> LibraryLocalCopy::list(int channel) const
{
    if (!enabled())
        return std::nullopt;
    const auto found = lists_.find(channel);
    // nullopt means the copy is off, while a channel with no stored rows gives an empty list.
    return found == lists_.end() ? std::vector<ManualListRow>{} : found->second;
}

// Stores the rows without marking the channel pending.
void LibraryLocalCopy::rememberList(int channel, const std::vector<ManualListRow> &rows)
{
    if (!enabled())
        return;
    lists_[channel] = rows;
    save();
}

void LibraryLocalCopy::changeList(int channel, const std::vector<ManualListRow> &rows)
{
    // The rows and the pending mark stay until clearPendingList is called for the channel.
    lists_[channel] = rows;
    pendingLists_.insert(channel);
    save();
}

ClipRecord LibraryLocalCopy::knownClip(int clipId) const
{
    // Searches every channel's stored rows and returns the first record with that ClipID, or a
    // default ClipRecord when none has it.
    for (const auto &[channel, rows] : lists_) {
        for (const ManualListRow &row : rows) {
            if (row.clip.ClipID == clipId)
                return row.clip;
        }
    }
    return ClipRecord();
}

void LibraryLocalCopy::countPlay(int clipId)
{
    // A clip not yet counted starts from 0, so its first play stores 1; the file is rewritten on
    // every play.
    ++plays_[clipId];
    save();
}

void LibraryLocalCopy::clearPendingPlays()
{
    plays_.clear();
    save();
}

void LibraryLocalCopy::clearPendingList(int channel)
{
    pendingLists_.erase(channel);
    save();
}
