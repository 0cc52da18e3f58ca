/*
 * Forwards each card overlay call to the Tessimo library's multi-channel export of the same job,
 * turning texts, font names and file names into GBK bytes first and returning the library's result
 * unchanged.
 */
#include "overlay/TessimoCardOverlay.h"

#include "platform/GbkText.h"
#include "tessimo/Tessimo.h"

int TessimoCardOverlay::getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize)
{
    // Both the text and the font name go as GBK, and the measured height comes straight back from
    // the library.
    return GetHeightOSDTextRmOSDEx_Mult(channel, unicodeToGbk(text).constData(),
                                        unicodeToGbk(fontName).constData(), fontSize);
}

int TessimoCardOverlay::addImageItems(int channel, int x, int y, const QString &bitmapFile)
{
    return AddImageItemsRmOSD_Mult(channel, x, y, unicodeToGbk(bitmapFile).constData());
}

int TessimoCardOverlay::delImageItems(int channel)
{
    return DelImageItems_Mult(channel, 0);
}

int TessimoCardOverlay::loadImageFile(int channel, const QString &file)
{
    return LoadImageFileRmOSD_Mult(channel, unicodeToGbk(file).constData(), 1);
}

int TessimoCardOverlay::setImageProperty(int channel, int x, int y, bool visible)
{
    // The visible flag goes to the library as -1 when shown and 0 when hidden; the remaining
    // arguments are fixed.
    return SetImagePropertyRmOSD_Mult(channel, x, y, 0, -1, visible ? -1 : 0);
}

void TessimoCardOverlay::freeAll()
{
    FreeRmOSD_Mult();
}
