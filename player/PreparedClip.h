#pragma once

#include "player/Chains.h"

#include <QString>

#include <memory>

// A clip made ready for the air ahead of its time, for the HD output: its
// graph is built on a worker thread, pre-rolled to its first picture and left
// paused, so that starting it costs no more than a state change. Owned by the
// player (main thread); the worker only fills the shared result.
class PreparedClip {
public:
    // window and playerNumber as the player's own chains have them.
    PreparedClip(const QString &file, quintptr window, int playerNumber);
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

    struct Shared;

private:
    QString file_;
    std::shared_ptr<Shared> shared_;
};
