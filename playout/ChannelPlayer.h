#pragma once

#include "player/PlayerResult.h"
#include "player/SigmaStates.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// How a live source (a relay) is doing in the player.
enum class LiveFeed {
    NotLive,    // not a live source
    Waiting,    // connecting, or connected and waiting for its first pictures
    Receiving,  // pictures arrive
    NoData,     // nothing came for a while, or the source failed: it is being tried again
};

// What the playout core asks of a channel's player. The player reports nothing
// by itself; the core polls MediaState on its tick.
class ChannelPlayer {
public:
    virtual ~ChannelPlayer() = default;

    // -1 when the channel has no output device.
    virtual int DriverOK() const = 0;
    // Opens the file; 0 or above on success, a negative code otherwise. A
    // player that opens in the background answers 0 at once and tells of a
    // failure later, through TakeFailedOpen.
    virtual int Open(const QString &file) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Close() = 0;
    virtual TSigmaStates MediaState() = 0;
    virtual qint64 MediaLength() const = 0;  // milliseconds
    virtual qint64 Position() const = 0;     // milliseconds
    virtual void SetPosition(qint64 ms) = 0;
    virtual void SetVolume(int volume) = 0;  // 0 to 100
    virtual void SetAudioTrack(int track) = 0;
    virtual int OutFormat() const = 0;
    virtual std::uint32_t OverlayColorKey() const = 0;

    // The clip the channel most likely plays next. A player that can builds it
    // ahead, so its Open and Play change clips without a gap; with startAt set
    // the clip goes to air by itself at that moment, and the Open and Play of
    // the engine's start point find it there. An empty file drops what was prepared.
    virtual void Prepare(const QString &file, const QDateTime &startAt) { (void)file, (void)startAt; }
    // The clip started last waits to follow the previous one at that one's end.
    virtual bool ChangePending() const { return false; }
    // When the output last changed clips (the previous clip's last frame gave
    // way to the current clip's first); invalid when the player cannot tell.
    virtual QDateTime LastChange() const { return {}; }

    // A live source is opened and prepared like a file, by its URL; it never
    // ends by itself. How the source on air is doing, and the one prepared.
    virtual LiveFeed OnAirFeed() { return LiveFeed::NotLive; }
    virtual LiveFeed PreparedFeed() { return LiveFeed::NotLive; }
    // The clip on air has shown its last frame; true with nothing on air, and
    // from a player that cannot tell.
    virtual bool PlayedToEnd() const { return true; }
    // The failure of an Open that had answered 0, once known; reported once
    // (a result that is ok() when there is none).
    virtual PlayerResult TakeFailedOpen() { return {}; }
    // After a Close: what the channel shows until its next clip, on the outputs
    // that do not draw it themselves (its stream): the picture file, or black
    // when it is empty or does not read.
    virtual void ShowStill(const QString &pictureFile) { (void)pictureFile; }
    // The channel's stream feed its graphs render into from the next clip on
    // (a channel that gained a stream while the station runs).
    virtual void SetStreamFeed(const QString &feedName) { (void)feedName; }
};
