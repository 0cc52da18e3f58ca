#pragma once

#include "player/Chains.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A live source (a relay) in the player: its URL is decoded as it comes,
// whatever its picture size, rate or sound layout, and held back from the
// output until it goes to air, so that it can be connected and buffered ahead.
// udp (unicast or multicast, ?iface= the interface), srt (caller or listener),
// rtsp and HLS over http(s).

// True when the name is a live source's URL rather than a file.
bool IsLiveUrl(const QString &name);

// How the source is doing.
enum class LiveSourceFeed {
    Waiting,    // no picture yet, and not for long
    Receiving,  // pictures arrive
    NoData,     // none came within the time allowed, since the start or the last one
};

// What the streaming threads tell the player about one live graph, and the
// valves that hold its pictures and sound back until it goes to air.
class LiveTap : public std::enable_shared_from_this<LiveTap> {
public:
    LiveTap();
    ~LiveTap();
    LiveTap(const LiveTap &) = delete;
    LiveTap &operator=(const LiveTap &) = delete;

    LiveSourceFeed feed() const;
    // Milliseconds since the last picture, or since the start when none came.
    qint64 silentForMs() const;
    int pictures() const { return pictures_; }
    // The graph goes to air (its pictures and sound reach the output), or leaves it.
    void open(bool on);
    bool isOpen() const { return open_; }
    // The graph goes to air by itself when the system clock reaches `at`, and
    // `outgoing` (the graph on air then, may be null) pauses in the same moment.
    // The wait holds the tap; whoever lets the graph go cancels it.
    void openAt(GstClockTime at, GstElement *outgoing);
    // Cancels a timed open that has not happened yet.
    void cancelOpenAt();
    bool openAtPending() const;
    // Wall-clock milliseconds of the timed open, once done; 0 before.
    qint64 openedAtMs() const { return openedAtMs_; }

    // The level of the sound output (hundredths of a decibel), also for a sound stream that appears later.
    void setAudioLevel(int level) { audioLevel_ = level; }
    int audioLevel() const { return audioLevel_; }

    // Streaming threads.
    void picture();
    void addValve(GstElement *valve);

    static qint64 nowMs();
    // Silence after the last picture that counts as no data: the filler is on
    // air within a second of the source stopping.
    static constexpr qint64 kNoDataMs = 500;
    // Time for the first picture after the start.
    static constexpr qint64 kFirstPictureMs = 900;

private:
    std::atomic<qint64> startedMs_{0};
    std::atomic<qint64> lastPictureMs_{0};
    std::atomic<int> pictures_{0};
    std::atomic<bool> open_{false};
    std::atomic<int> audioLevel_{0};
    std::mutex valvesLock_;
    std::vector<GstElement *> valves_;
    GstClockID openAtId_ = nullptr;   // guarded by valvesLock_
    GstElement *outgoing_ = nullptr;  // held for the timed open, guarded by valvesLock_
    std::atomic<qint64> openedAtMs_{0};
    static gboolean onOpenTime(GstClock *clock, GstClockTime time, GstClockID id, gpointer data);
};

// Where the pictures and sound of a live graph go.
enum class LiveSinks {
    Output,   // the output window (chain.window) and the sound device, as the clips' chains
    Discard,  // clocked sinks that keep nothing (tests without a display)
};

// Builds the graph for url into chain.graph and starts it, held back, without
// waiting for anything: connecting runs on GStreamer's threads. The tap follows it.
int BuildLiveChain(ChainContext &chain, const QString &url, std::shared_ptr<LiveTap> &tap,
                   LiveSinks sinks = LiveSinks::Output);

// How late a running live graph shows what it receives (0 when it cannot tell).
GstClockTime LiveLatency(GstElement *pipeline);

// How long a prepared source may stay silent before its graph is built again
// (a failed rtsp or HLS session does not come back by itself).
qint64 LiveRetryMs(const QString &url);
