/*
 * Overlay library fake that keeps what the station sent. The initialise, free, handle and scroll
 * font calls append their name to calls. The scroll text, clock text, corner text, logo and
 * full-screen calls store their last arguments in public fields for assertions. Other calls do
 * nothing and return fixed values. The crawl's state lives in scrolling, which each scroll text
 * send sets and GetisScrollOSDRm reports until the test or a later send changes it.
 */
#pragma once

#include "playout/OverlayLibrary.h"

#include <QStringList>

// Records the overlay calls the station makes; the crawl runs while the test says so.
class FakeOverlayLibrary final : public OverlayLibrary {
public:
    QStringList calls;
    QString scrollText;
    int scrollPasses = 0;
    int scrollSpeed = 0;
    bool scrolling = false;
    bool fullScreen = false;
    QString logoFile;
    QString timeText;
    QString cornerText;
    int cornerSize = 0;
    int textSends = 0;

    int InitOSDRm(WId, bool, bool) override { return log("InitOSDRm", 0); }
    int FreeOSDRm() override { return log("FreeOSDRm", 0); }
    void SetHandleOSDRm(WId) override { log("SetHandleOSDRm", 0); }
    void SetScrollBackColor(std::uint32_t) override {}
    int SetScrollFontPropertyRm(int, const QString &, int, std::uint32_t) override { return log("SetScrollFontPropertyRm", 1); }
    int SetScrollTextTopDistance(int) override { return 0; }
    int SetScrollTextOSDRm(int, const QString &text, int passes, int speed) override
    {
        ++textSends;
        scrollText = text;
        scrollPasses = passes;
        scrollSpeed = speed;
        // Sending "Hello" with 2 passes starts the crawl; an empty text or 0 passes stops it.
        scrolling = !text.isEmpty() && passes > 0;
        return 1;
    }
    // Reports -1 while the crawl runs and 0 once it has stopped.
    int GetisScrollOSDRm(int) override { return scrolling ? -1 : 0; }
    int ClearBufferRmOSDRm() override { return 1; }
    int UpdateBufferRmOSDRm() override { return 1; }
    int UpdateTimeRmOSDRm(int, int, int, const QString &text, const QString &, std::uint32_t) override
    {
        timeText = text;
        return 0;
    }
    int UpdateCornerRmOSDRm(int, int, int size, const QString &text, const QString &, std::uint32_t) override
    {
        cornerText = text;
        cornerSize = size;
        return 0;
    }
    int LoadLogoFileOSDRm(int, int, int, int, const QString &file) override
    {
        logoFile = file;
        return 0;
    }
    void SetFullScreenOSDRm(bool on) override { fullScreen = on; }
    void SetFormVisibleOSDRm(bool) override {}

private:
    // Returns the given result so each logging override stays one expression.
    int log(const char *name, int result)
    {
        calls << QString::fromLatin1(name);
        return result;
    }
};
