#pragma once

#include "data/ClipRecord.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

// What playout needs from a library shared on a server, kept in a file of the
// station's own: each channel's manual playlist as last read, and, while the
// server is away, the playlist changes and plays still to be written there.
// Every change is saved at once (written aside, then renamed over the file).
class LibraryLocalCopy {
public:
    // An empty file name keeps nothing.
    explicit LibraryLocalCopy(const QString &file);

    bool enabled() const { return !file_.isEmpty(); }

    std::optional<std::vector<ManualListRow>> list(int channel) const;
    // The server's list of the channel, read or written there.
    void rememberList(int channel, const std::vector<ManualListRow> &rows);
    // A list changed while the server is away, to be written there later.
    void changeList(int channel, const std::vector<ManualListRow> &rows);
    // A clip known to any of the kept lists; a record without id when none holds it.
    ClipRecord knownClip(int clipId) const;

    void countPlay(int clipId);
    const std::map<int, int> &pendingPlays() const { return plays_; }
    void clearPendingPlays();
    const std::set<int> &pendingLists() const { return pendingLists_; }
    void clearPendingList(int channel);

private:
    void load();
    bool save() const;

    QString file_;
    std::map<int, std::vector<ManualListRow>> lists_;
    std::map<int, int> plays_;
    std::set<int> pendingLists_;
};
