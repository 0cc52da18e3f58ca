#pragma once

#include "player/Chains.h"
#include "player/PlayerResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A clip made ready for the air ahead of its time, for the HD output: its
// graph is built on a worker thread, pre-rolled to its first picture and left
// paused, so that starting it costs no more than a state change. Owned by the
// player (main thread); the worker only fills the shared result.
class PreparedClip {
public:
    // What the worker runs: BuildHdChain, unless a test gives its own.
    using Builder = std::function<int(ChainContext &, const QString &)>;

    // window and playerNumber as the player's own chains have them.
    PreparedClip(const QString &file, quintptr window, int playerNumber, Builder builder = BuildHdChain);
    // Waits for the worker: it may be drawing into the window.
    ~PreparedClip();
    PreparedClip(const PreparedClip &) = delete;
    PreparedClip &operator=(const PreparedClip &) = delete;

    const QString &file() const { return file_; }
    // The worker is done.
    bool ready() const;
    // Waits for the worker; the chain's result code (negative: the clip cannot be prepared).
    int wait();
    // After a successful wait: the built chain (graph, tracks, colour key). Once.
    ChainContext take();
    // The graph while it waits here; null before ready, after take or on failure.
    MediaGraph *graph() const;
    QString error() const;
    // After the worker is done: the outcome with its kind and message.
    PlayerResult result() const;

    struct Shared;

private:
    QString file_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

// Prepared clips the player no longer wants. A drop does not wait for a
// worker still preparing: the clip stays here until its worker is done, and
// those still working when this goes (with the player, at close) are waited
// for, so that no worker outlives its player and the window it draws into.
class DroppedClips {
public:
    void add(std::unique_ptr<PreparedClip> clip);
    // Clips whose workers have not finished yet, as of the last add.
    std::size_t waiting() const { return clips_.size(); }

private:
    std::vector<std::unique_ptr<PreparedClip>> clips_;
};
