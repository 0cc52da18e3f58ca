/*
 * Declares the manual playlist store over the clip library's data module. It holds the TDM by
 * reference, so the TDM must outlive it, and ToStoredClip defaults its play mode to 0.
 */
#pragma once

#include "data/ClipRecord.h"
#include "playout/ManualListStore.h"

class TDM;

// The manual playlists and play counts kept in the clip library.
class TdmManualListStore final : public ManualListStore {
public:
    explicit TdmManualListStore(TDM &dm) : dm_(dm) {}

    std::vector<StoredClip> loadManualList(int channel) override;
    bool replaceManualList(int channel, const std::vector<std::pair<int, int>> &entries) override;
    bool appendManualEntry(int channel, int clipId) override;
    void addRanking(int clipId) override;

private:
    TDM &dm_;
};

StoredClip ToStoredClip(const ClipRecord &clip, int playMode = 0);
