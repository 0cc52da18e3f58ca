#pragma once

#include "support/TsReader.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// What the stream tests put into a channel's feed and take off the loopback.

// Feeds StreamFeedName(channel) as a player would: pictures whose columns
// spell their clip and frame number (see FrameCode), and a sound that is
// silent but for a 1 kHz beep during the flash frame, a white picture.
class TestFeed {
public:
    struct Plan {
        int width = 320, height = 240, fpsNum = 25, fpsDen = 1;
        int switchAtFrame = -1;   // from this frame the pictures are clip 1's, numbered again from 0
        int flashAtFrame = -1;    // this frame is white and beeps
        int frames = 1 << 30;     // then the feed stops (the output repeats the last picture)
    };
    // Aligned: the feed runs on the output's clock, half a frame off its ticks.
    TestFeed(int channel, Plan plan, const class StreamOutput *alignedTo = nullptr);
    ~TestFeed();
    int framesPushed() const { return pushed_.load(); }
    // Running time on the feed's pipeline clock of the picture now shown.
    GstElement *pipeline() const { return pipeline_; }

private:
    static void needVideo(GstElement *source, guint, gpointer self);
    static void needAudio(GstElement *source, guint, gpointer self);
    Plan plan_;
    GstElement *pipeline_ = nullptr;
    std::atomic<int> pushed_{0};
    std::int64_t audioSamples_ = 0;
};

// The code the feed writes into each picture, and reads back: 16 columns,
// white for 1. Bits 0–11 frame number, bit 12 clip, bits 13–15 the marker 101.
struct FrameCode {
    int clip = -1;    // -1: not a picture of the feed (black, mixed, garbage)
    int frame = -1;
    bool flash = false;
};
void PaintFrameCode(QImage &image, int clip, int frame);
FrameCode ReadFrameCode(const QImage &grey);

// Datagrams that reach 127.0.0.1:port, kept with their arrival times.
class UdpReceiver {
public:
    explicit UdpReceiver(int port);
    ~UdpReceiver();
    bool listening() const { return fd_ >= 0; }
    QByteArray bytes() const;
    TsReader reader() const;   // everything so far, analysed
    std::int64_t byteCount() const { return count_.load(); }

private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> count_{0};
    mutable std::mutex mutex_;
    std::vector<std::pair<QByteArray, std::int64_t>> datagrams_;
    std::thread thread_;
};

// An SRT receiver on the loopback (srtsrc), counting what it receives.
class SrtReceiver {
public:
    enum class Mode { Caller, Listener };
    SrtReceiver(int port, Mode mode, const QString &passphrase = {});
    ~SrtReceiver();
    std::int64_t byteCount() const { return count_.load(); }

private:
    GstElement *pipeline_ = nullptr;
    std::atomic<std::int64_t> count_{0};
};

// A free UDP port on the loopback (bound then released).
int FreeUdpPort();

// A stream decoded: its pictures in grey with their times, its sound as mono 48 kHz.
struct DecodedStream {
    struct Picture {
        std::int64_t ptsNs;
        QImage grey;
    };
    std::vector<Picture> pictures;
    struct Sound {
        std::int64_t ptsNs;
        std::vector<std::int16_t> samples;
    };
    std::vector<Sound> sound;
    // The time of the first sample louder than level; -1 if none.
    std::int64_t firstLoudNs(int level) const;
    QString error;
};
DecodedStream DecodeTransportStream(const QByteArray &ts);

// Spins the caller's thread until predicate() or the timeout; true if it held.
template <typename Predicate>
bool WaitFor(Predicate predicate, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return predicate();
}
