/*
 * Adapts the clip library's data module to ManualListStore. It loads playlist rows as StoredClip,
 * saves and appends entries by clip id, and counts plays.
 */
#include "app/TdmManualListStore.h"

#include "data/TDM.h"

// The play mode fills the last field. loadManualList passes each row's IconStates there.
StoredClip ToStoredClip(const ClipRecord &clip, int playMode)
{
    return StoredClip{clip.ClipID, clip.ClipName, clip.ClipType, clip.Duration, clip.FileName,
                      clip.Balance, clip.TotalFrame, clip.ClipOsd, playMode};
}

std::vector<StoredClip> TdmManualListStore::loadManualList(int channel)
{
    std::vector<StoredClip> clips;
    // No rows from the data module give an empty list, as for a channel with no entries.
    if (const auto rows = dm_.ManualListRows(channel)) {
        for (const ManualListRow &row : *rows)
            clips.push_back(ToStoredClip(row.clip, row.IconStates));
    }
    return clips;
}

bool TdmManualListStore::replaceManualList(int channel, const std::vector<std::pair<int, int>> &entries)
{
    std::vector<ManualListItem> items;
    for (const auto &[clipId, mode] : entries)
        items.push_back(ManualListItem{clipId, mode});
    return dm_.SaveManualList(channel, items);
}

bool TdmManualListStore::appendManualEntry(int channel, int clipId)
{
    // Success means only that the data module returned a value.
    return dm_.AppendManualEntry(channel, clipId).has_value();
}

void TdmManualListStore::addRanking(int clipId)
{
    dm_.AddRanking(clipId);
}
