/*
 * Forwards overlay library and card overlay calls to the real implementation and mirrors them into
 * the stream graphics. For each call with a result, the overlay library tee calls the real library
 * first when there is one, then the shared stream graphics, and returns the real result. With no
 * real library, only the graphics run and their result is returned. Two setters reach the real
 * library only, and the scroll query is answered by one side alone. The card overlay tee always
 * calls the real card overlay, then the channel's graphics when graphicsOf returns one, and the
 * text height query goes to the real overlay only.
 */
#include "overlay/GraphicsTees.h"

#include "overlay/StreamGraphics.h"

namespace {

// The real call first: the stream graphics read what it may have written
// (the overlay library's settings file as it starts).
template <typename Real, typename Mine>
int both(OverlayLibrary *real, Real &&realCall, Mine &&mine)
{
    // With no real library, the stream graphics' result becomes the call's result.
    if (!real)
        return mine();
    const int result = realCall(*real);
    // The graphics' result is dropped here, so a failure on the stream side never reaches the
    // caller.
    mine();
    return result;
}

}  // namespace

// graphics is used without a check in every forwarding call except the two that go only to the
// real library, so it has to be non-null.
OverlayLibraryTee::OverlayLibraryTee(OverlayLibrary *real, std::shared_ptr<StreamGraphics> graphics)
    : real_(real), graphics_(std::move(graphics))
{
}

int OverlayLibraryTee::InitOSDRm(WId host, bool crawlWindow, bool overlayWindow)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.InitOSDRm(host, crawlWindow, overlayWindow); },
        [&] { return graphics_->InitOSDRm(crawlWindow, overlayWindow); });
}

int OverlayLibraryTee::FreeOSDRm()
{
    return both(real_, [](OverlayLibrary &r) { return r.FreeOSDRm(); }, [&] { return graphics_->FreeOSDRm(); });
}

// The stream is the graphics' own output: which window the monitor's follow changes nothing there.
void OverlayLibraryTee::SetHandleOSDRm(WId output)
{
    if (real_)
        real_->SetHandleOSDRm(output);
}

// The background is the video renderer's colour key: see-through on the
// monitor, so nothing in the stream.
void OverlayLibraryTee::SetScrollBackColor(std::uint32_t colour)
{
    if (real_)
        real_->SetScrollBackColor(colour);
}

int OverlayLibraryTee::SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.SetScrollFontPropertyRm(crawl, fontName, size, colour); },
        [&] { return graphics_->SetScrollFontPropertyRm(crawl, fontName, size, colour); });
}

int OverlayLibraryTee::SetScrollTextTopDistance(int distance)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.SetScrollTextTopDistance(distance); },
        [&] { return graphics_->SetScrollTextTopDistance(distance); });
}

int OverlayLibraryTee::SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.SetScrollTextOSDRm(crawl, text, passes, speed); },
        [&] { return graphics_->SetScrollTextOSDRm(crawl, text, passes, speed); });
}

int OverlayLibraryTee::GetisScrollOSDRm(int crawl)
{
    // A query is asked of one side only: the real library when present, otherwise the graphics.
    return real_ ? real_->GetisScrollOSDRm(crawl) : graphics_->GetisScrollOSDRm(crawl);
}

int OverlayLibraryTee::ClearBufferRmOSDRm()
{
    return both(
        real_, [](OverlayLibrary &r) { return r.ClearBufferRmOSDRm(); }, [&] { return graphics_->ClearBufferRmOSDRm(); });
}

int OverlayLibraryTee::UpdateBufferRmOSDRm()
{
    return both(
        real_, [](OverlayLibrary &r) { return r.UpdateBufferRmOSDRm(); },
        [&] { return graphics_->UpdateBufferRmOSDRm(); });
}

int OverlayLibraryTee::UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                         std::uint32_t colour)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.UpdateTimeRmOSDRm(x, y, size, text, fontName, colour); },
        [&] { return graphics_->UpdateTimeRmOSDRm(x, y, size, text, fontName, colour); });
}

int OverlayLibraryTee::UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                           std::uint32_t colour)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.UpdateCornerRmOSDRm(x, y, size, text, fontName, colour); },
        [&] { return graphics_->UpdateCornerRmOSDRm(x, y, size, text, fontName, colour); });
}

int OverlayLibraryTee::LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file)
{
    return both(
        real_, [&](OverlayLibrary &r) { return r.LoadLogoFileOSDRm(x, y, width, height, file); },
        [&] { return graphics_->LoadLogoFileOSDRm(x, y, width, height, file); });
}

void OverlayLibraryTee::SetFullScreenOSDRm(bool on)
{
    // Void calls have no result to choose, so the graphics always get the call, with or without a
    // real library.
    if (real_)
        real_->SetFullScreenOSDRm(on);
    graphics_->SetFullScreenOSDRm(on);
}

void OverlayLibraryTee::SetFormVisibleOSDRm(bool visible)
{
    if (real_)
        real_->SetFormVisibleOSDRm(visible);
    graphics_->SetFormVisibleOSDRm(visible);
}

// real is held by reference, so the card overlay has to outlive the tee.
CardOverlayTee::CardOverlayTee(CardOverlay &real, std::function<StreamGraphics *(int)> graphicsOf,
                               std::function<void()> freeAllGraphics)
    : real_(real), graphicsOf_(std::move(graphicsOf)), freeAllGraphics_(std::move(freeAllGraphics))
{
}

int CardOverlayTee::getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize)
{
    // A measurement is taken from the real card overlay only, and nothing is mirrored.
    return real_.getHeightOsdText(channel, text, fontName, fontSize);
}

int CardOverlayTee::addImageItems(int channel, int x, int y, const QString &bitmapFile)
{
    // The real overlay is called first and its result is always returned. The graphics are skipped
    // when graphicsOf gives null, which it does for a channel out of range.
    const int result = real_.addImageItems(channel, x, y, bitmapFile);
    if (StreamGraphics *graphics = graphicsOf_(channel))
        graphics->addImageItems(x, y, bitmapFile);
    return result;
}

int CardOverlayTee::delImageItems(int channel)
{
    const int result = real_.delImageItems(channel);
    if (StreamGraphics *graphics = graphicsOf_(channel))
        graphics->delImageItems();
    return result;
}

int CardOverlayTee::loadImageFile(int channel, const QString &file)
{
    const int result = real_.loadImageFile(channel, file);
    if (StreamGraphics *graphics = graphicsOf_(channel))
        graphics->loadImageFile(file);
    return result;
}

int CardOverlayTee::setImageProperty(int channel, int x, int y, bool visible)
{
    const int result = real_.setImageProperty(channel, x, y, visible);
    if (StreamGraphics *graphics = graphicsOf_(channel))
        graphics->setImageProperty(x, y, visible);
    return result;
}

void CardOverlayTee::freeAll()
{
    // The graphics are freed through the given callback for all channels at once, not channel by
    // channel through graphicsOf.
    real_.freeAll();
    freeAllGraphics_();
}
