#pragma once

#include <QString>

// How a channel goes to air as an MPEG transport stream over IP: the keys of
// the channel's section of Mult_Hd.ini (StreamUrl, StreamVideo, StreamSize,
// StreamFps, StreamVideoKbps, StreamAudio, StreamAudioKbps, StreamMuxKbps).
// An empty url: the channel sends no stream.
struct StreamSettings {
    enum class Video { H264, Mpeg2 };
    enum class Audio { Mp2, Aac };

    QString url;                 // udp://host:port?ttl=&iface=, srt://host:port?mode=&latency=&passphrase=
    Video video = Video::H264;
    int width = 720;
    int height = 576;
    int fpsNum = 25;             // 25/1, 30000/1001, 50/1, 60000/1001
    int fpsDen = 1;
    int videoKbps = 3000;
    Audio audio = Audio::Mp2;
    int audioKbps = 192;
    int muxKbps = 0;             // 0: no padding to a constant rate

    bool enabled() const { return !url.isEmpty(); }
    bool operator==(const StreamSettings &) const = default;
};
