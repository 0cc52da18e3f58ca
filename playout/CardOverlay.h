#pragma once

#include <QString>

// The overlay of the channels' output cards: picture items, the logo picture
// and text measurement. Results below 0 are failures.
class CardOverlay {
public:
    virtual ~CardOverlay() = default;

    // Height in pixels the text takes; fontSize is in points.
    virtual int getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize) = 0;
    virtual int addImageItems(int channel, int x, int y, const QString &bitmapFile) = 0;
    virtual int delImageItems(int channel) = 0;
    // Replaces the channel's logo picture.
    virtual int loadImageFile(int channel, const QString &file) = 0;
    virtual int setImageProperty(int channel, int x, int y, bool visible) = 0;
    // Releases everything; called once as the main window closes.
    virtual void freeAll() = 0;
};
