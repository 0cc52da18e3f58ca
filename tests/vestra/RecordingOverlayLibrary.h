/*
 * Implements OverlayLibrary by appending one text line per call to calls, so a test can compare
 * the exact order and arguments of what the station asks for. Most calls log before returning a
 * fixed result: 1 for the font, crawl text and buffer calls, 0 for the others. GetisScrollOSDRm,
 * UpdateTimeRmOSDRm and UpdateCornerRmOSDRm log nothing and return 0. InitOSDRm and SetHandleOSDRm
 * also keep the window handles they are given, for comparison with the real windows' ids.
 */
#pragma once

#include "playout/OverlayLibrary.h"

#include <QStringList>
#include <QWidget>

// Writes down every overlay call with its arguments, in order.
class RecordingOverlayLibrary final : public OverlayLibrary {
public:
    QStringList calls;
    // Both handles stay 0 until InitOSDRm and SetHandleOSDRm are called.
    WId host = 0;
    WId output = 0;

    int InitOSDRm(WId h, bool crawl, bool overlay) override
    {
        host = h;
        // The station test expects this line as "InitOSDRm(1,1)", so each true flag is logged as
        // 1.
        return log(QStringLiteral("InitOSDRm(%1,%2)").arg(crawl).arg(overlay), 0);
    }
    int FreeOSDRm() override { return log(QStringLiteral("FreeOSDRm"), 0); }
    void SetHandleOSDRm(WId o) override
    {
        output = o;
        log(QStringLiteral("SetHandleOSDRm"), 0);
    }
    void SetScrollBackColor(std::uint32_t c) override { log(QStringLiteral("SetScrollBackColor(%1)").arg(c), 0); }
    int SetScrollFontPropertyRm(int crawl, const QString &name, int size, std::uint32_t colour) override
    {
        // The colour is written in hex without padding, so 0xFFFFFF logs as "ffffff" and 0xFF logs
        // as "ff".
        return log(QStringLiteral("SetScrollFontPropertyRm(%1,%2,%3,%4)").arg(crawl).arg(name).arg(size).arg(colour, 0, 16), 1);
    }
    int SetScrollTextTopDistance(int d) override { return log(QStringLiteral("SetScrollTextTopDistance(%1)").arg(d), 0); }
    int SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed) override
    {
        return log(QStringLiteral("SetScrollTextOSDRm(%1,%2,%3,%4)").arg(crawl).arg(text).arg(passes).arg(speed), 1);
    }
    int GetisScrollOSDRm(int) override { return 0; }
    int ClearBufferRmOSDRm() override { return log(QStringLiteral("ClearBufferRmOSDRm"), 1); }
    int UpdateBufferRmOSDRm() override { return log(QStringLiteral("UpdateBufferRmOSDRm"), 1); }
    int UpdateTimeRmOSDRm(int, int, int, const QString &, const QString &, std::uint32_t) override { return 0; }
    int UpdateCornerRmOSDRm(int, int, int, const QString &, const QString &, std::uint32_t) override { return 0; }
    int LoadLogoFileOSDRm(int x, int y, int w, int h, const QString &file) override
    {
        return log(QStringLiteral("LoadLogoFileOSDRm(%1,%2,%3,%4,%5)").arg(x).arg(y).arg(w).arg(h).arg(file), 0);
    }
    void SetFullScreenOSDRm(bool on) override { log(QStringLiteral("SetFullScreenOSDRm(%1)").arg(on), 0); }
    void SetFormVisibleOSDRm(bool v) override { log(QStringLiteral("SetFormVisibleOSDRm(%1)").arg(v), 0); }

private:
    // Returns result unchanged, so each override can log and give its answer in one expression.
    int log(const QString &call, int result)
    {
        calls << call;
        return result;
    }
};
