/*
 * Keeps one StreamGraphics and one painter per channel, created on first request in a map guarded
 * by a single mutex. Tees wrap the station's overlay library and card overlay so that each call
 * also reaches the stream graphics. The overlay tee always feeds channel 0, the card tee looks up
 * a channel through the lambda on each call, and a stream-only tee feeds one channel's graphics
 * alone. Because channel() creates an entry once and keeps it, every caller asking for a channel
 * gets the same shared objects.
 */
#include "overlay/StationGraphics.h"

#include "overlay/GraphicsTees.h"
#include "overlay/StreamGraphicsPainter.h"

StationGraphics::StationGraphics(OverlayLibrary *overlayLibrary, CardOverlay *cardOverlay, Options options)
    : options_(std::move(options))
{
    // The HD output shows channel 0.
    if (overlayLibrary)
        overlayTee_ = std::make_unique<OverlayLibraryTee>(overlayLibrary, graphics(0));
    if (cardOverlay) {
        // The second callback clears the card state of every channel created so far, holding the
        // mutex while it walks the map.
        cardTee_ = std::make_unique<CardOverlayTee>(
            *cardOverlay, [this](int c) { return graphics(c).get(); },
            [this] {
                std::lock_guard lock(mutex_);
                for (auto &entry : channels_)
                    entry.second.graphics->freeCard();
            });
    }
}

StationGraphics::~StationGraphics() = default;

OverlayLibrary *StationGraphics::overlayLibrary() const
{
    return overlayTee_.get();
}

CardOverlay *StationGraphics::cardOverlay() const
{
    return cardTee_.get();
}

// The caller must hold mutex_. operator[] creates a missing entry, and its painter is built on
// that entry's graphics, so the two always belong together.
StationGraphics::Channel &StationGraphics::channel(int c)
{
    Channel &entry = channels_[c];
    if (!entry.graphics) {
        StreamGraphics::Options options;
        options.hdReference = options_.hdOutputSize;
        options.cardReference = options_.cardSize;
        options.crawlSettingsFile = options_.crawlSettingsFile;
        entry.graphics = std::make_shared<StreamGraphics>(options);
        entry.painter = std::make_shared<StreamGraphicsPainter>(entry.graphics);
    }
    return entry;
}

OverlayLibrary *StationGraphics::streamOnlyOverlayLibrary(int c)
{
    if (c < 0 || c >= kMaxChannels)
        return nullptr;
    std::lock_guard lock(mutex_);
    Channel &entry = channel(c);
    // Created at most once per channel and kept for this object's lifetime, so the returned
    // pointer stays valid.
    if (!entry.streamOnly)
        entry.streamOnly = std::make_unique<OverlayLibraryTee>(nullptr, entry.graphics);
    return entry.streamOnly.get();
}

std::shared_ptr<StreamGraphics> StationGraphics::graphics(int c)
{
    if (c < 0 || c >= kMaxChannels)
        return {};
    std::lock_guard lock(mutex_);
    return channel(c).graphics;
}

std::shared_ptr<StreamPainter> StationGraphics::StreamGraphicsFor(int c)
{
    if (c < 0 || c >= kMaxChannels)
        return {};
    std::lock_guard lock(mutex_);
    return channel(c).painter;
}
