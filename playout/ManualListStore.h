#pragma once

#include <QString>

#include <utility>
#include <vector>

// A clip as the library holds it, with the play mode of a stored playlist entry.
struct StoredClip {
    int ClipID = -1;
    QString ClipName;
    QString ClipType;
    int Duration = 0;  // seconds
    QString FileName;
    int Balance = 0;
    int TotalFrame = 0;
    QString ClipOsd;
    int IconStates = 0;
};

// Where the manual playlists and the play counts are kept (the clip database).
class ManualListStore {
public:
    virtual ~ManualListStore() = default;
    // The channel's entries in stored order; entries whose clip is gone are left out.
    virtual std::vector<StoredClip> loadManualList(int channel) = 0;
    // Replaces the channel's stored entries, in one transaction: (clip id, play mode) in order.
    virtual bool replaceManualList(int channel, const std::vector<std::pair<int, int>> &entries) = 0;
    // Stores one more entry at the end of the channel's list.
    virtual bool appendManualEntry(int channel, int clipId) = 0;
    // Counts one more play of the clip; nothing for -1.
    virtual void addRanking(int clipId) = 0;
};
