#pragma once

#include "data/StreamSettings.h"
#include "player/StreamState.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class StreamFeed;
class StreamOutput;
class StreamPainter;
struct Station;

// The station's channels as streams: one stream output for each channel that
// has a stream, made from the channel's settings and title, running from the
// station's start to its close and rebuilt only when its settings or title
// change. Each such channel's feed is held here as well, so that the stream
// keeps its last picture while the channel's players come and go.
// Main thread only.
class StationStreams {
public:
    using SettingsOf = std::function<StreamSettings(int channel)>;
    using PainterOf = std::function<std::shared_ptr<StreamPainter>(int channel)>;

    // painterOf may be empty, or give null: the stream carries the pictures as played.
    StationStreams(const Station &station, SettingsOf settingsOf, PainterOf painterOf);
    ~StationStreams();
    StationStreams(const StationStreams &) = delete;
    StationStreams &operator=(const StationStreams &) = delete;

    // The name the channel's players feed its stream under; empty when the
    // channel has no stream. Known before start(), from the settings alone.
    QString feedOf(int channel) const;

    // Starts the output of every channel with a stream; again later, rebuilds
    // those whose settings or title changed, ends those that no longer have
    // one and starts the new ones.
    void start();
    bool started() const { return started_; }

    // How the channel's stream is doing (Off without one, or before start).
    StreamState state(int channel) const;
    // For checks: the channel's output now (null without one), and how many
    // outputs have been made since the station started.
    const StreamOutput *output(int channel) const;
    int outputsMade() const { return outputsMade_; }

private:
    struct Running;

    const Station &station_;
    SettingsOf settingsOf_;
    PainterOf painterOf_;
    bool started_ = false;
    int outputsMade_ = 0;
    std::map<int, std::unique_ptr<Running>> running_;
};
