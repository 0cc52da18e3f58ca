#pragma once

#include "overlay/StreamGraphics.h"

#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class CardOverlay;
class CardOverlayTee;
class OverlayLibrary;
class OverlayLibraryTee;
class StreamPainter;

// Every channel's graphics for its stream, fed by the very calls the station
// makes to its overlay libraries: the station calls the tees below, which hand
// each call on to the real library and to the channel's stream graphics. The
// streams ask for each channel's painter.
class StationGraphics {
public:
    static constexpr int kMaxChannels = 64;

    struct Options {
        QSize hdOutputSize;          // the HD output window (channel 0); empty: the stream's size
        QSize cardSize{720, 576};    // the card picture the card overlay places on
        QString crawlSettingsFile;   // the overlay library's settings file
    };

    // Either library may be absent; its tee is then absent too.
    StationGraphics(OverlayLibrary *overlayLibrary, CardOverlay *cardOverlay, Options options);
    ~StationGraphics();
    StationGraphics(const StationGraphics &) = delete;
    StationGraphics &operator=(const StationGraphics &) = delete;

    OverlayLibrary *overlayLibrary() const;
    CardOverlay *cardOverlay() const;
    // The overlay library's calls for a channel that no monitor shows: its
    // stream's graphics alone take them, and answer them from the stream's
    // own crawl. None for a channel out of range.
    OverlayLibrary *streamOnlyOverlayLibrary(int channel);

    // The painter of the channel's graphics: one per channel, whoever asks;
    // none for a channel out of range. Any thread.
    std::shared_ptr<StreamPainter> StreamGraphicsFor(int channel);
    // The channel's graphics; none for a channel out of range. Any thread.
    std::shared_ptr<StreamGraphics> graphics(int channel);

private:
    struct Channel {
        std::shared_ptr<StreamGraphics> graphics;
        std::shared_ptr<StreamPainter> painter;
        std::unique_ptr<OverlayLibraryTee> streamOnly;
    };
    Channel &channel(int c);

    const Options options_;
    std::mutex mutex_;
    std::map<int, Channel> channels_;
    std::unique_ptr<OverlayLibraryTee> overlayTee_;
    std::unique_ptr<CardOverlayTee> cardTee_;
};
