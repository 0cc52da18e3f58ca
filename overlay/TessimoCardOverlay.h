/*
 * Implements CardOverlay for the Tessimo library: one override for each operation, with no state
 * of its own, so every call goes straight to the library.
 */
#pragma once

#include "playout/CardOverlay.h"

// The card overlay through the Tessimo library.
class TessimoCardOverlay final : public CardOverlay {
public:
    int getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize) override;
    int addImageItems(int channel, int x, int y, const QString &bitmapFile) override;
    int delImageItems(int channel) override;
    int loadImageFile(int channel, const QString &file) override;
    int setImageProperty(int channel, int x, int y, bool visible) override;
    void freeAll() override;
};
