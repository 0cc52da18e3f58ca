#pragma once

#include "watch/WatchKind.h"
#include "watch/WatchSettings.h"

#include <QtGlobal>

#include <cstdint>
#include <mutex>
#include <vector>

// A small picture of the output's luma (video range, 16 black to 235 white),
// sampled on a grid; what the watch compares.
struct LumaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> luma;  // width * height, row by row
};

// Luma statistics the watch decides black by.
bool IsBlackPicture(const LumaPicture &picture);
// Whether two pictures differ by more than a still picture's decoding noise.
bool PicturesDiffer(const LumaPicture &a, const LumaPicture &b);
// The peak of interleaved samples in dB below full scale (-inf for digital silence).
inline constexpr double kSilenceDbfs = -60.0;

// One channel's watch over its output. The output's streaming threads feed it
// pictures and sound levels (each call is cheap and takes a short lock); a
// timer calls evaluate() a few times a second with the same monotonic clock
// (milliseconds) and learns which alarms rose or fell.
//
// Each kind has its duration (WatchSettings): the fault must last that long
// before the alarm rises. Black clears after half a second of good pictures;
// freeze at the first picture that changes; silence at the first sound above
// the floor (any track); stall at the first new frame.
// While the channel is not watched (stop picture, paused, engine off) nothing
// stands and nothing counts; watching starts afresh.
class OutputWatch {
public:
    explicit OutputWatch(const WatchSettings &settings = {});

    void setSettings(const WatchSettings &settings);
    WatchSettings settings() const;

    // Streaming threads. Every frame that reaches the output.
    void frameShown(qint64 nowMs);
    // A frame that reached the output too late to be shown; one whose time stamp did not advance.
    void frameDropped();
    void frameRepeated();
    // A frame's sampled luma, as often as the tap samples (a few a second is plenty).
    void pictureSampled(qint64 nowMs, const LumaPicture &picture);
    // The peak level of one buffer of the output's sound, on any of its tracks.
    void soundLevel(qint64 nowMs, double peakDbfs);

    struct Change {
        WatchKind kind;
        bool raised;     // false: cleared
        qint64 sinceMs;  // raised: when the fault began; cleared: when it was raised
    };
    // The alarms that rose or fell since the last call. watching: the channel
    // is on air with its engine on, neither paused nor showing the stop picture.
    std::vector<Change> evaluate(qint64 nowMs, bool watching);

    bool standing(WatchKind kind) const;
    // When the standing alarm's fault began; -1 when it does not stand.
    qint64 faultSince(WatchKind kind) const;
    // Alarms raised since the watch was made.
    quint64 raisedCount(WatchKind kind) const;
    struct FrameCounts {
        quint64 sent = 0;
        quint64 dropped = 0;
        quint64 repeated = 0;
    };
    FrameCounts frameCounts() const;

private:
    struct Track {
        qint64 faultStart = -1;  // the fault runs since then; -1: no fault
        qint64 goodStart = -1;   // the output is good since then; -1: not good
        bool raised = false;
        qint64 raisedFault = -1;  // faultStart when it was raised
        quint64 raisedCount = 0;
    };
    Track &track(WatchKind kind) { return tracks_[std::size_t(kind)]; }
    const Track &track(WatchKind kind) const { return tracks_[std::size_t(kind)]; }
    static void fault(Track &t, qint64 at);
    static void good(Track &t, qint64 at);
    void restart(qint64 nowMs);
    bool faultEnded(WatchKind kind, const Track &t, qint64 nowMs) const;

    mutable std::mutex mutex_;
    WatchSettings settings_;
    bool watching_ = false;
    std::array<Track, kWatchKinds> tracks_{};
    qint64 lastFrame_ = -1;
    qint64 lastLoud_ = -1;
    LumaPicture reference_;
    FrameCounts frames_;  // the picture the output has shown unchanged since freeze's faultStart
};
