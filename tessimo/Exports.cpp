/*
 * The library's C entry points. Each one checks the channel number first, converts GBK strings,
 * forwards to channelStore, loadPicture or textHeight, and returns a TESSIMO code. The getters
 * work on a copy of the card and write through out-pointers that may be null.
 */
#include "tessimo/Tessimo.h"

#include "ChannelStore.h"
#include "platform/GbkText.h"
#include "PictureFile.h"
#include "TextHeight.h"

#include <QGuiApplication>

using tessimo::ChannelStore;
using tessimo::channelStore;

namespace {

// A null out-pointer is skipped, so callers ask only for the values they need.
void put(int *out, int value)
{
    if (out)
        *out = value;
}

} // namespace

extern "C" {

int GetHeightOSDTextRmOSDEx_Mult(int channel, const char *text, const char *fontName, int fontSize)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    // Checked after the channel but before the application, so a bad channel still gives
    // TESSIMO_ERROR_CHANNEL, while missing text gives 0 even with no application.
    if (!text || !*text || !fontName || fontSize < 1)
        return 0;
    // Font metrics need a QGuiApplication, so without one the call returns an error code instead
    // of measuring.
    if (!QGuiApplication::instance())
        return TESSIMO_ERROR_NO_APPLICATION;
    return tessimo::textHeight(gbkToUnicode(QByteArray(text)), gbkToUnicode(QByteArray(fontName)), fontSize);
}

int AddImageItemsRmOSD_Mult(int channel, int x, int y, const char *bitmapFile)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    QImage image;
    // A failed load adds no item and returns loadPicture's code.
    if (const int result = tessimo::loadPicture(bitmapFile, image); result != TESSIMO_OK)
        return result;
    channelStore().addItem(channel, {QPoint(x, y), std::move(image)});
    return TESSIMO_OK;
}

int DelImageItems_Mult(int channel, int)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    channelStore().clearItems(channel);
    return TESSIMO_OK;
}

int LoadImageFileRmOSD_Mult(int channel, const char *file, int)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    QImage image;
    const int result = tessimo::loadPicture(file, image);
    // A failed load clears the logo image, so its width and height read back 0, and the error is
    // still returned.
    channelStore().setLogoImage(channel, result == TESSIMO_OK ? std::move(image) : QImage());
    return result;
}

// The reserved and alpha arguments are ignored; any non-zero visible, -1 included, shows the logo.
int SetImagePropertyRmOSD_Mult(int channel, int x, int y, int, int, int visible)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    channelStore().placeLogo(channel, QPoint(x, y), visible != 0);
    return TESSIMO_OK;
}

void FreeRmOSD_Mult(void)
{
    channelStore().clear();
}

int GetImageItemCountRmOSD_Mult(int channel)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    return int(channelStore().card(channel).items.size());
}

int GetImageItemRmOSD_Mult(int channel, int index, int *x, int *y, int *width, int *height)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    // One copy serves both the bounds check and the read, so the two agree even if another thread
    // changes the items in between.
    const auto items = channelStore().card(channel).items;
    // Negative indexes are rejected before the cast to size_t.
    if (index < 0 || size_t(index) >= items.size())
        return TESSIMO_ERROR_INDEX;
    const auto &item = items[size_t(index)];
    put(x, item.position.x());
    put(y, item.position.y());
    put(width, item.image.width());
    put(height, item.image.height());
    return TESSIMO_OK;
}

int GetLogoStateRmOSD_Mult(int channel, int *x, int *y, int *width, int *height, int *visible)
{
    if (!ChannelStore::validChannel(channel))
        return TESSIMO_ERROR_CHANNEL;
    const tessimo::Logo logo = channelStore().card(channel).logo;
    put(x, logo.position.x());
    put(y, logo.position.y());
    put(width, logo.image.width());
    put(height, logo.image.height());
    put(visible, logo.visible ? 1 : 0);
    return TESSIMO_OK;
}

} // extern "C"
