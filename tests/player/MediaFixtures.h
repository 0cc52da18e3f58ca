#pragma once

#include <QString>

class QTemporaryDir;

// Small media files made with ffmpeg the first time a test asks for them and
// kept in the build tree for the next runs.
enum class Media {
    Mpeg1,          // MPEG-1 program stream 352x288, one MPEG-1 layer 2 track
    Mpeg1TwoAudio,  // the same with two layer 2 tracks
    Mpeg1Mp3,       // MPEG-1 with MPEG-1 layer 3 audio (plain stereo)
    Mpeg2Pal,       // MPEG-2 program stream 720x576, layer 2 audio
    Mpeg2NtscAc3,   // MPEG-2 720x480 at 8 Mbit/s with 6-channel AC3
    H264Ts,         // H.264 1920x1080 in MPEG-TS with AAC
    Mpeg4Avi,       // MPEG-4 part 2 (XVID) 640x480 in AVI with MP3
    Wave,           // PCM WAV
    Corrupt,        // an MPEG sequence header followed by garbage
};

// Path of the fixture; empty when it could not be made.
QString MediaFixture(Media media);
// A copy of the fixture in dir, for tests that write beside the file.
QString MediaFixtureCopy(Media media, const QTemporaryDir &dir);
// A file of plain text under a media file's name (notes.mpg) in dir.
QString TextNamedLikeMedia(const QTemporaryDir &dir);

// Clips of one plain colour, so a film of the output tells which clip each
// frame belongs to: different formats, sizes, rates and audio.
enum class ColourClip {
    RedMpeg2,       // MPEG-2 program stream 720x576 at 25, layer 2 audio, 2 s
    BlueH264Short,  // H.264 MP4 1280x720 at 30, no audio, 0.8 s
    GreenTwoAudio,  // MPEG-1 352x288 at 25, two layer 2 tracks, 1.5 s
    RedMpeg2Long,   // as RedMpeg2, 30 s
    BlueMpeg2,      // MPEG-2 program stream 720x576 at 25, layer 2 audio, 10 s
};
QString ColourClipFixture(ColourClip clip);

// Clips whose every picture shows its own frame number, in the formats the
// station plays: 352x288 at 25 frames a second, 6 s, with a silent track.
// The number is written as kCountedBits upright stripes, white for a 1 and
// black for a 0, the lowest bit on the left, across the whole picture.
enum class CountedClip {
    Mpeg2Ps,  // MPEG-2 program stream, layer 2 audio
    Mpeg2Ts,  // MPEG-2 in a transport stream, layer 2 audio
    H264Ts,   // H.264 in a transport stream, AAC, a key frame every 2 s
    H264Mp4,  // H.264 MP4, AAC, a key frame every 2 s
};
constexpr int kCountedBits = 11;
constexpr int kCountedRate = 25;
QString CountedClipFixture(CountedClip clip);
// A longer version of a fixture (seconds long), for the benchmark.
QString LongMediaFixture(Media media, int seconds);
