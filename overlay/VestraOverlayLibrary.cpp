/*
 * Forwards each OverlayLibrary call to the Vestra library's global export of the same name. Window
 * ids are wrapped in VestraWindow, booleans become 1 or 0, font and file names go as GBK bytes,
 * and texts that are drawn go as UTF-16 through wide(). No state is kept here, so every instance
 * drives the same library.
 */
#include "overlay/VestraOverlayLibrary.h"

#include "platform/GbkText.h"
#include "vestra/Vestra.h"



namespace {

// Points into the QString's own zero-terminated UTF-16 buffer, so the pointer is only good while
// that string lives unchanged; each caller passes it straight into one library call.
const VestraWideChar *wide(const QString &text)
{
    return reinterpret_cast<const VestraWideChar *>(text.utf16());
}

}  // namespace

int VestraOverlayLibrary::InitOSDRm(WId host, bool crawlWindow, bool overlayWindow)
{
    // The window is wrapped for the library, and the second argument is fixed at 0.
    return ::InitOSDRm(VestraWindow(host), 0, crawlWindow ? 1 : 0, overlayWindow ? 1 : 0);
}

int VestraOverlayLibrary::FreeOSDRm()
{
    return ::FreeOSDRm();
}

void VestraOverlayLibrary::SetHandleOSDRm(WId output)
{
    ::SetHandleOSDRm(VestraWindow(output));
}

void VestraOverlayLibrary::SetScrollBackColor(std::uint32_t colour)
{
    ::SetScrollBackColor(colour);
}

int VestraOverlayLibrary::SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour)
{
    // The font name goes as GBK, and the library takes one more fixed argument than the interface
    // passes on.
    return ::SetScrollFontPropertyRm(crawl, unicodeToGbk(fontName).constData(), size, colour, 255);
}

int VestraOverlayLibrary::SetScrollTextTopDistance(int distance)
{
    return ::SetScrollTextTopDistance(distance);
}

int VestraOverlayLibrary::SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed)
{
    // The crawl's text goes as UTF-16 and is not turned into GBK like the font names.
    return ::SetScrollTextOSDRm(crawl, wide(text), passes, speed);
}

int VestraOverlayLibrary::GetisScrollOSDRm(int crawl)
{
    return ::GetisScrollOSDRm(crawl);
}

int VestraOverlayLibrary::ClearBufferRmOSDRm()
{
    return ::ClearBufferRmOSDRm();
}

int VestraOverlayLibrary::UpdateBufferRmOSDRm()
{
    return ::UpdateBufferRmOSDRm();
}

int VestraOverlayLibrary::UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                            std::uint32_t colour)
{
    // Drawn text and font name use different encodings: UTF-16 for the text, GBK for the font
    // name, with a fixed last argument.
    return ::UpdateTimeRmOSDRm(x, y, size, wide(text), unicodeToGbk(fontName).constData(), colour, 0);
}

int VestraOverlayLibrary::UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                              std::uint32_t colour)
{
    return ::UpdateCornerRmOSDRm(x, y, size, wide(text), unicodeToGbk(fontName).constData(), colour, 0);
}

int VestraOverlayLibrary::LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file)
{
    return ::LoadLogoFileOSDRm(x, y, width, height, unicodeToGbk(file).constData());
}

void VestraOverlayLibrary::SetFullScreenOSDRm(bool on)
{
    ::SetFullScreenOSDRm(on ? 1 : 0);
}

void VestraOverlayLibrary::SetFormVisibleOSDRm(bool visible)
{
    ::SetFormVisibleOSDRm(visible ? 1 : 0);
}
