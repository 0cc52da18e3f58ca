#pragma once

#include <QString>

// Clips of known loudness, made with ffmpeg the first time a test asks for
// them and kept in the build tree. Tones are 997 Hz sines, the same in both
// channels, whose level in dBFS is their loudness in LUFS (BS.1770).
enum class LoudClip {
    Tone23Wave,       // stereo tone at -23 dBFS, 48 kHz float WAV, 20 s
    Sd14,             // MPEG-2 program stream 720x576, layer 2 stereo tone at -14 dBFS, 10 s
    Sd24,             // the same at -24 dBFS
    Sd34,             // the same at -34 dBFS
    SdPeaky34,        // as Sd34 with a -1 dBFS click every second: its true peak holds its gain
    SdNoAudio,        // MPEG-2 program stream without audio, 3 s
    SdSilent,         // MPEG-2 program stream with a silent track, 3 s
    Ac3SixChannels,   // MPEG-2 program stream with 5.1 AC3, tone in every channel at -30 dBFS, 5 s
    TwoTracks,        // MPEG-2 program stream, first track at -20 dBFS, second at -30 dBFS, 5 s
    ToneShort,        // stereo tone at -20 dBFS, 0.3 s WAV
    NotMedia,         // plain text under a media file's name
};

// Path of the clip; empty when it could not be made.
QString LoudFixture(LoudClip clip);
// An SD programme with stereo audio (MPEG-2 720x576, layer 2), seconds long, for the benchmark.
QString LongSdFixture(int seconds);
