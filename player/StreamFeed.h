#pragma once

#include <gst/gst.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// What a channel's players hand to the channel's stream output: the pictures
// and sound their graphs render, at the moment they render them, reach the
// intervideosink and interaudiosink named after the channel (StreamFeedName).
//
// Those two sinks live in a small graph of the feed's own for as long as
// anyone holds the feed, and never stop between clips: an inter sink that
// stops empties the channel's picture for its readers, one that starts
// forgets the channel's format, and one that pre-rolls hands over the first
// picture of a clip that is not on air yet. The graphs of the clips render
// into sinks of their own (MakeFeedVideoSink, MakeFeedAudioSink), which pass
// each buffer on here as they render it.
//
// Pictures go on as I420 in the clip's own size; sound as 48 kHz stereo
// 16-bit. While no picture comes (a pause, a stopped channel) the last one is
// handed over again, so the stream repeats it rather than going black.
class StreamFeed {
public:
    // The feed of that name, made on first use; it lives while anyone holds it.
    static std::shared_ptr<StreamFeed> named(const QString &name);
    ~StreamFeed();
    StreamFeed(const StreamFeed &) = delete;
    StreamFeed &operator=(const StreamFeed &) = delete;

    const QString &name() const { return name_; }

    // A player takes the feed over: from now on only what it hands over goes
    // on, and nothing of earlier writers (a stuck player left behind, whose
    // graphs may still play). Returns the new writer's token.
    std::uint64_t claim();

    // A picture that stays until the next one (the stop picture), in its own
    // size; a null image is black in the size of the last picture. Ignored
    // from a writer that is not the latest.
    void showStill(std::uint64_t writer, const QImage &image);

    // Streaming threads of the clips' graphs.
    void pushVideo(std::uint64_t writer, GstSample *sample);
    void pushAudio(std::uint64_t writer, GstSample *sample);

    // For checks: the pictures handed over so far (repeats not counted), and
    // the size of the last one; onPicture sees each of them as it is handed
    // over, on the thread that hands it.
    std::uint64_t pictures() const;
    QSize lastSize() const;
    void watch(std::function<void(GstSample *picture)> onPicture);

    struct Relay;

private:
    explicit StreamFeed(const QString &name);

    QString name_;
    std::shared_ptr<Relay> relay_;  // shared with the repeats on the clock's thread
};

// The sinks the clips' graphs render into when their channel has a stream:
// clocked like any renderer, they pass each buffer to the feed as it is
// rendered, never on pre-roll. Pins: "In" for pictures, "Audio Input pin
// (rendered)" for sound. The sound sink has its own level control, set with
// the graph's sound outputs (SetGraphAudioLevel); soleOutput: it is the
// channel's only sound output, so the level meters read it too.
GstElement *MakeFeedVideoSink(const QString &feed, std::uint64_t writer);
GstElement *MakeFeedAudioSink(const QString &feed, std::uint64_t writer, bool soleOutput);

// A sink made of renderer and feedSink side by side, each after a queue, with
// one input pin of the given name; renderer may be null (the feed alone).
GstElement *AlongsideFeed(GstElement *renderer, GstElement *feedSink, const char *pin);

// Adds a branch from output to sink into the graph (output goes on to both,
// each after a queue); returns the pad the rest of the chain joins instead of
// output, or null when sink could not be joined.
GstPad *BranchTo(GstElement *pipeline, GstPad *output, GstElement *sink);
