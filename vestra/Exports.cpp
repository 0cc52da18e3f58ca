// The library's exported functions: they convert the host's strings and hand
// over to the one Library of the process. No exception leaves the library.
#include "Vestra.h"

#include "platform/GbkText.h"
#include "Library.h"

using vestra::Library;

namespace {

// Built on the first exported call that reaches it, with the host's config path and permission for
// InitOSDRm to start the crawl thread.
Library &library()
{
    // Never destroyed: a host may end without FreeOSDRm, and the windows then
    // go with the process rather than after the application object.
    static Library *instance = new Library({.configPath = vestra::ownConfigPath(), .runCrawlThread = true});
    return *instance;
}

// A null pointer gives a null QString; otherwise the text is read as UTF-16 up to its terminating
// zero.
QString wide(const VestraWideChar *text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t *>(text)) : QString();
}

// Host ANSI strings go through gbkToUnicode; a null pointer first becomes an empty QByteArray.
QString ansi(const char *text)
{
    return gbkToUnicode(QByteArray(text));
}

// Returns call's own result, or failure converted to that result type when anything is thrown, so
// no exception crosses into the C caller.
template <typename Call>
auto guarded(int failure, Call call) noexcept
{
    try {
        return call();
    } catch (...) {
        return decltype(call())(failure);
    }
}

// Same as guarded for calls with no result: any exception is swallowed.
template <typename Call>
void guardedVoid(Call call) noexcept
{
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

// The trailing int is ignored; -1 is returned if the call throws.
int SetScrollFontPropertyRm(int crawl, const char *fontName, int size, uint32_t colour, int)
{
    return guarded(-1, [&] { return library().SetScrollFontPropertyRm(crawl, ansi(fontName), size, colour); });
}

int AddOsdImageItemsRmOSDRm(int x, int y, const VestraWideChar *fileName)
{
    // Width and height 0 make Library use the picture's own size, clipped to the output.
    return guarded(-1, [&] { return library().AddOsdImageItemsRmOSDRmEx(x, y, 0, 0, wide(fileName)); });
}

// An exception here gives 0, the same value a successful call returns.
int SetScrollTextTopDistance(int distance)
{
    return guarded(0, [&] { return library().SetScrollTextTopDistance(distance); });
}

int UpdateCornerRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName, uint32_t colour, int)
{
    return guarded(-1, [&] { return library().UpdateCornerRmOSDRm(x, y, size, wide(text), ansi(fontName), colour); });
}

int UpdateTimeRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName, uint32_t colour, int)
{
    return guarded(-1, [&] { return library().UpdateTimeRmOSDRm(x, y, size, wide(text), ansi(fontName), colour); });
}

int LoadLogoFileOSDRm(int x, int y, int width, int height, const char *fileName)
{
    return guarded(-1, [&] { return library().LoadLogoFileOSDRm(x, y, width, height, ansi(fileName)); });
}

// Every argument is ignored and the result is always -1.
int LoadLogoBitMapOSDRm(int, int, int, int, int, int, int, int, int, int)
{
    return -1;
}

int UpdateBufferRmOSDRm(void)
{
    return guarded(-1, [] { return library().UpdateBufferRmOSDRm(); });
}

int ClearBufferRmOSDRm(void)
{
    return guarded(-1, [] { return library().ClearBufferRmOSDRm(); });
}

int AddOsdImageItemsRmOSDRmEx(int x, int y, int width, int height, const VestraWideChar *fileName)
{
    return guarded(-1, [&] { return library().AddOsdImageItemsRmOSDRmEx(x, y, width, height, wide(fileName)); });
}

int AddOsdTextItemsRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName, uint32_t colour,
                           int extra)
{
    return guarded(-1, [&] {
        return library().AddOsdTextItemsRmOSDRm(x, y, size, wide(text), ansi(fontName), colour, extra);
    });
}

int SetScrollTextOSDRm(int crawl, const VestraWideChar *text, int passes, int speed)
{
    return guarded(-1, [&] {
        const QString converted = wide(text);
        // A null text pointer is passed on as null, which Library turns into a crawl with -1
        // passes, so the label stops rather than crawling an empty text.
        return library().SetScrollTextOSDRm(crawl, text ? &converted : nullptr, passes, speed);
    });
}

void SetHandleOSDRm(VestraWindow output)
{
    guardedVoid([&] { library().SetHandleOSDRm(WId(output)); });
}

// The handle is ignored; InitOSDRm creates the crawl window itself.
void SetScrollHandleOSDRm(VestraWindow) {}

int GetisScrollOSDRm(int crawl)
{
    return guarded(0, [&] { return library().GetisScrollOSDRm(crawl); });
}

void SetScrollBackColor(uint32_t colour)
{
    guardedVoid([&] { library().SetScrollBackColor(colour); });
}

int SetScrollTextOSDRmAnsi(int crawl, const char *text, int passes, int speed)
{
    return guarded(-1, [&] {
        const QString converted = ansi(text);
        return library().SetScrollTextOSDRm(crawl, text ? &converted : nullptr, passes, speed);
    });
}

void SetFormVisibleOSDRm(int visible)
{
    // Only the low byte counts, so 0x100 reads as false and 0x101 as true.
    guardedVoid([&] { library().SetFormVisibleOSDRm((visible & 0xFF) != 0); });
}

void SetFullScreenOSDRm(int fullScreen)
{
    guardedVoid([&] { library().SetFullScreenOSDRm((fullScreen & 0xFF) != 0); });
}

int FreeOSDRm(void)
{
    // Always reports 0, even when freeing threw.
    guardedVoid([] { library().FreeOSDRm(); });
    return 0;
}

int InitOSDRm(VestraWindow host, int, int createCrawl, int createOverlay)
{
    // Only exactly 1 asks for a window; the second argument is ignored and the result is always 0.
    guardedVoid([&] { library().InitOSDRm(WId(host), createCrawl == 1, createOverlay == 1); });
    return 0;
}

}  // extern "C"
