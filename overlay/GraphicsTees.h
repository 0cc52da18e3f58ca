#pragma once

#include "playout/CardOverlay.h"
#include "playout/OverlayLibrary.h"

#include <functional>
#include <memory>

class StreamGraphics;

// The overlay library as the station calls it, handing every call on to the
// real library unchanged and to channel 0's stream graphics as well. Results
// are the real library's; without one they are the stream graphics' own.
class OverlayLibraryTee final : public OverlayLibrary {
public:
    OverlayLibraryTee(OverlayLibrary *real, std::shared_ptr<StreamGraphics> graphics);

    int InitOSDRm(WId host, bool crawlWindow, bool overlayWindow) override;
    int FreeOSDRm() override;
    void SetHandleOSDRm(WId output) override;
    void SetScrollBackColor(std::uint32_t colour) override;
    int SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour) override;
    int SetScrollTextTopDistance(int distance) override;
    int SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed) override;
    int GetisScrollOSDRm(int crawl) override;
    int ClearBufferRmOSDRm() override;
    int UpdateBufferRmOSDRm() override;
    int UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                          std::uint32_t colour) override;
    int UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                            std::uint32_t colour) override;
    int LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file) override;
    void SetFullScreenOSDRm(bool on) override;
    void SetFormVisibleOSDRm(bool visible) override;

private:
    OverlayLibrary *real_;
    std::shared_ptr<StreamGraphics> graphics_;
};

// The card overlay as the station calls it, handing every call on to the
// real card overlay unchanged and to the channel's stream graphics as well.
class CardOverlayTee final : public CardOverlay {
public:
    // graphicsOf: the stream graphics of a channel; none for a channel out of range.
    CardOverlayTee(CardOverlay &real, std::function<StreamGraphics *(int channel)> graphicsOf,
                   std::function<void()> freeAllGraphics);

    int getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize) override;
    int addImageItems(int channel, int x, int y, const QString &bitmapFile) override;
    int delImageItems(int channel) override;
    int loadImageFile(int channel, const QString &file) override;
    int setImageProperty(int channel, int x, int y, bool visible) override;
    void freeAll() override;

private:
    CardOverlay &real_;
    std::function<StreamGraphics *(int)> graphicsOf_;
    std::function<void()> freeAllGraphics_;
};
