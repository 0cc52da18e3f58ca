#pragma once

#include "overlay/StreamGraphicsState.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

// How far the crawl drawn into the stream has got, as its painter last saw it.
struct CrawlProgress {
    std::uint64_t seq = 0;      // the last crawl change the painter has played
    int remainingPasses = -1;
    bool bandOpen = false;      // the band shows (its height is above 0)

    bool operator==(const CrawlProgress &) const = default;
};

// One channel's graphics as its stream shows them. It takes the calls the
// station makes to the HD output's overlay library (channel 0) and to the
// card overlay, with their rules and results, and keeps what they leave on
// the output: the host's thread writes, the stream's thread reads snapshot().
// Nothing here draws; the painter does.
class StreamGraphics {
public:
    static constexpr int kShiftBelowDistance = 50;
    static constexpr int kKeptCrawlChanges = 32;

    struct Options {
        QSize hdReference;          // the HD output window; empty: the stream's own size
        QSize cardReference{720, 576};
        QString crawlSettingsFile;  // the overlay library's settings file, read as it starts
    };

    explicit StreamGraphics(Options options);

    // The HD output's overlay library, as OverlayLibrary names its calls.
    int InitOSDRm(bool crawlWindow, bool overlayWindow);
    int FreeOSDRm();
    int SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour);
    int SetScrollTextTopDistance(int distance);
    int SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed);
    // -1 while the crawl drawn into the stream has passes left, else 0.
    int GetisScrollOSDRm(int crawl) const;
    int ClearBufferRmOSDRm();
    int UpdateBufferRmOSDRm();
    int UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName, std::uint32_t colour);
    int UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                            std::uint32_t colour);
    int LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file);
    void SetFullScreenOSDRm(bool on);
    void SetFormVisibleOSDRm(bool visible);

    // The card overlay, as CardOverlay names its calls (results as the card's).
    int addImageItems(int x, int y, const QString &file);
    int delImageItems();
    int loadImageFile(const QString &file);
    int setImageProperty(int x, int y, bool visible);
    void freeCard();

    // Stream thread.
    std::shared_ptr<const StreamGraphicsState> snapshot() const;
    void noteCrawlProgress(const CrawlProgress &progress);

private:
    template <typename Change>
    void change(Change &&f);
    void addCrawlChange(CrawlChange::Kind kind, const QString &text = {}, int passes = 0);
    void resetHd(bool crawlWindow, bool overlayWindow);
    int shift() const;
    int updateFixedText(GraphicsText StreamGraphicsState::*which, int x, int y, int size, const QString &text,
                        const QString &fontName, std::uint32_t colour);

    const Options options_;

    // Host thread only.
    StreamGraphicsState state_;
    CrawlLook look_;
    int intervalMs_ = 10;
    bool fullScreen_ = false;
    bool visible_ = true;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t lastRunChange_ = 0;   // the latest Reset, Start or Stop
    int passesAtLastRunChange_ = -1;
    mutable int crawlLabelHeight_ = -1; // the crawl font's line height on the output window; -1: not measured yet

    mutable std::mutex mutex_;
    std::shared_ptr<const StreamGraphicsState> published_;
    CrawlProgress progress_;
};
