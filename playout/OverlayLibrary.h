#pragma once

#include <QString>
#include <qwindowdefs.h>

#include <cstdint>

// The station's view of the overlay library that draws over the HD output:
// the calls the station makes, named after the library's exports. Texts are
// handed over as QString; the implementation converts them (UTF-16 or GBK).
// Results follow the library: negative without the window a call needs.
// Windows are named by their window system ids, so the core needs no widgets.
class OverlayLibrary {
public:
    virtual ~OverlayLibrary() = default;

    virtual int InitOSDRm(WId host, bool crawlWindow, bool overlayWindow) = 0;
    virtual int FreeOSDRm() = 0;
    virtual void SetHandleOSDRm(WId output) = 0;
    virtual void SetScrollBackColor(std::uint32_t colour) = 0;
    virtual int SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour) = 0;
    virtual int SetScrollTextTopDistance(int distance) = 0;
    virtual int SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed) = 0;
    virtual int GetisScrollOSDRm(int crawl) = 0;
    virtual int ClearBufferRmOSDRm() = 0;
    virtual int UpdateBufferRmOSDRm() = 0;
    virtual int UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                  std::uint32_t colour) = 0;
    virtual int UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                    std::uint32_t colour) = 0;
    virtual int LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file) = 0;
    virtual void SetFullScreenOSDRm(bool on) = 0;
    virtual void SetFormVisibleOSDRm(bool visible) = 0;
};
