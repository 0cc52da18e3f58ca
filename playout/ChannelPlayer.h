#pragma once

#include "player/SigmaStates.h"

#include <QString>

#include <cstdint>

// What the playout core asks of a channel's player. The player reports nothing
// by itself; the core polls MediaState on its tick.
class ChannelPlayer {
public:
    virtual ~ChannelPlayer() = default;

    // -1 when the channel has no output device.
    virtual int DriverOK() const = 0;
    // Opens the file; 0 or above on success, a negative code otherwise.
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
};
