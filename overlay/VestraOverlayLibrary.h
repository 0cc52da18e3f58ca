/*
 * Implements OverlayLibrary for the Vestra library, with one override for each library export; the
 * method names keep the exports' names. The class has no members, so any instance works with the
 * same library state, and the results come back as the library returns them.
 */
#pragma once

#include "playout/OverlayLibrary.h"

// The overlay library through the Vestra library's exports.
class VestraOverlayLibrary final : public OverlayLibrary {
public:
    // Both window flags reach the library as 1 or 0.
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
};
