#pragma once

#include "data/ClipRecord.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

// An operator account as the station keeps it for logging in while the
// server is away: the password only as its salted hash.
struct LocalAccount {
    QString userName;
    QString passwordHash;
    int rights = 0;
    bool isAuto = false;
};

// Plays counted while the server is away. A batch gets its identity (sealed)
// before it is sent; the server records the identity in the transaction that
// adds the plays, so a batch sent a second time adds nothing.
struct PlayBatch {
    QString id;                 // empty while the batch still takes plays
    std::map<int, int> plays;   // clip id: plays
};

// What playout needs from a library shared on a server, kept in a file of the
// station's own: each channel's manual playlist as last read, the operator
// accounts, and, while the server is away, the playlist changes and plays
// still to be written there. Every change is saved at once (written aside,
// then renamed over the file); only the station's user may read the file.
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
    // Gives the batch still taking plays its identity; later plays start
    // another. False when the identity could not be saved: the batch must not be sent.
    bool sealPlays();
    const std::vector<PlayBatch> &pendingPlays() const { return plays_; }
    void clearPlayBatch(const QString &id);
    const std::set<int> &pendingLists() const { return pendingLists_; }
    void clearPendingList(int channel);

    const std::vector<LocalAccount> &accounts() const { return accounts_; }
    void rememberAccounts(const std::vector<LocalAccount> &accounts);

private:
    void load();
    bool save() const;

    QString file_;
    std::map<int, std::vector<ManualListRow>> lists_;
    std::vector<PlayBatch> plays_;
    std::set<int> pendingLists_;
    std::vector<LocalAccount> accounts_;
};
