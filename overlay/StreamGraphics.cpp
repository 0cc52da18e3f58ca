/*
 * Models one channel's overlays on the host thread and publishes them to the stream thread. Each
 * call changes state_ through change(), which copies it into an immutable snapshot swapped in
 * under the mutex for snapshot(). Crawl calls do not move the crawl; they queue sequenced
 * CrawlChanges that the painter replays, and the painter reports CrawlProgress back for
 * GetisScrollOSDRm() and shift(). Results follow the libraries' conventions, for example -1 when
 * the window a call needs is not open.
 */
#include "overlay/StreamGraphics.h"

#include "platform/CrawlSettingsFile.h"
#include "vestra/TextPicture.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>

#include <algorithm>

namespace {

// This caps the crawl interval at one hour in milliseconds.
constexpr qint64 kLongestStepMs = 3'600'000;
// This is the only crawl index the scroll calls accept.
constexpr int kCrawlWindow = 1;
// A pass count at or below this value stops the crawl instead of starting it.
constexpr int kEndCrawl = -1000;

// Card results, as the card overlay gives them.
constexpr int kCardOk = 0;
constexpr int kCardNoFile = -3;
constexpr int kCardNotAPicture = -4;

CrawlLook initialLook()
{
    // The fields are font name, size 28, colour 0xFFFFFF, top distance 5 and visible.
    return {QStringLiteral("黑体"), 28, 0xFFFFFF, 5, true};
}

// The result is a null image for an empty name, a missing file or unreadable data. autoTransform
// applies the file's stored orientation.
QImage readOutputPicture(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}

// A missing file and an unreadable picture give different card results.
int readCardPicture(const QString &file, QImage &image)
{
    if (!QFileInfo(file).isFile())
        return kCardNoFile;
    return image.load(file) ? kCardOk : kCardNotAPicture;
}

}  // namespace

StreamGraphics::StreamGraphics(Options options) : options_(std::move(options)), look_(initialLook())
{
    state_.hdReference = options_.hdReference;
    state_.cardReference = options_.cardReference;
    // An initial snapshot exists before any call, so the stream thread never reads a null pointer.
    published_ = std::make_shared<const StreamGraphicsState>(state_);
}

template <typename Change>
void StreamGraphics::change(Change &&f)
{
    // The edit and the copy happen outside the lock, which is held only for the pointer swap, so
    // snapshot() never waits on a copy.
    f(state_);
    auto published = std::make_shared<const StreamGraphicsState>(state_);
    std::lock_guard lock(mutex_);
    published_ = std::move(published);
}

std::shared_ptr<const StreamGraphicsState> StreamGraphics::snapshot() const
{
    std::lock_guard lock(mutex_);
    return published_;
}

void StreamGraphics::noteCrawlProgress(const CrawlProgress &progress)
{
    std::lock_guard lock(mutex_);
    progress_ = progress;
}

// Called inside change().
void StreamGraphics::addCrawlChange(CrawlChange::Kind kind, const QString &text, int passes)
{
    // Sequence numbers start at 1, so a painter that has played 0 replays every change.
    CrawlChange c;
    c.seq = nextSeq_++;
    c.kind = kind;
    c.look = look_;
    c.text = text;
    c.passes = passes;
    c.intervalMs = intervalMs_;
    // A Reset, Start or Stop records the passes the stream should show once played: passes for
    // Start, 0 for Stop and -1 for Reset. GetisScrollOSDRm answers from these until the painter
    // catches up.
    if (kind == CrawlChange::Kind::Reset || kind == CrawlChange::Kind::Start || kind == CrawlChange::Kind::Stop) {
        lastRunChange_ = c.seq;
        passesAtLastRunChange_ = kind == CrawlChange::Kind::Start ? passes : kind == CrawlChange::Kind::Stop ? 0 : -1;
    }
    std::vector<CrawlChange> &changes = state_.crawlChanges;
    changes.push_back(std::move(c));
    // Only the newest kKeptCrawlChanges entries are kept, which bounds the copy made for each
    // snapshot.
    if (changes.size() > std::size_t(kKeptCrawlChanges))
        changes.erase(changes.begin(), changes.end() - kKeptCrawlChanges);
}

// Items placed while the crawl runs near the top sit below its band, as it
// stands on the stream now.
int StreamGraphics::shift() const
{
    // There is no shift when the crawl sits at or below distance 50, when there is no crawl
    // window, or when full screen is on.
    if (look_.topDistance >= kShiftBelowDistance || !state_.hdCrawlWindow || fullScreen_)
        return 0;
    {
        std::lock_guard lock(mutex_);
        // Items move only once the painter has played the latest run change and the band is
        // actually open on the stream.
        if (progress_.seq < lastRunChange_ || !progress_.bandOpen)
            return 0;
    }
    // The height is measured lazily and reset to -1 when the font changes, so each font is
    // measured once.
    if (crawlLabelHeight_ < 0)
        crawlLabelHeight_ = QFontMetrics(vestra::overlayFont(look_.fontName, look_.fontSize)).height();
    // Example: a 38-pixel line gives a 48-pixel shift, the same band height StreamCrawl uses.
    return crawlLabelHeight_ + 10;
}

int StreamGraphics::InitOSDRm(bool crawlWindow, bool overlayWindow)
{
    look_ = initialLook();
    intervalMs_ = 10;
    fullScreen_ = false;
    visible_ = true;
    // Top distance is always taken from the settings file; the font is taken only when the crawl
    // window is open.
    if (!options_.crawlSettingsFile.isEmpty()) {
        CrawlSettings defaults;
        defaults.topDistance = look_.topDistance;
        const CrawlSettings settings = ReadCrawlSettings(options_.crawlSettingsFile, defaults);
        look_.topDistance = settings.topDistance;
        if (crawlWindow) {
            look_.fontName = settings.fontName;
            look_.fontSize = settings.fontSize;
            // The colour is masked to its low 24 bits, dropping the top byte.
            look_.colour = settings.fontColour & 0xFFFFFF;
        }
    }
    crawlLabelHeight_ = -1;
    resetHd(crawlWindow, overlayWindow);
    return 0;
}

int StreamGraphics::FreeOSDRm()
{
    look_ = initialLook();
    intervalMs_ = 10;
    fullScreen_ = false;
    visible_ = true;
    // Unlike InitOSDRm, this reads no settings and closes both windows.
    resetHd(false, false);
    return 0;
}

// The HD output's graphics as a fresh start leaves them: nothing shown, the crawl stopped.
void StreamGraphics::resetHd(bool crawlWindow, bool overlayWindow)
{
    // The cleared items and the Reset are published in one snapshot, so the stream sees them
    // together.
    change([&](StreamGraphicsState &s) {
        s.hdOverlayWindow = overlayWindow;
        s.hdCrawlWindow = crawlWindow;
        s.hdShown = false;
        s.logoShown = false;
        s.logo = {};
        s.clock = {};
        s.corner = {};
        addCrawlChange(CrawlChange::Kind::Reset);
    });
}

int StreamGraphics::SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour)
{
    // This returns -1 without the crawl window and 1 once the change is queued.
    if (crawl != kCrawlWindow || !state_.hdCrawlWindow)
        return -1;
    look_.fontName = fontName;
    look_.fontSize = size;
    look_.colour = colour & 0xFFFFFF;
    crawlLabelHeight_ = -1;
    change([&](StreamGraphicsState &) { addCrawlChange(CrawlChange::Kind::Font); });
    return 1;
}

int StreamGraphics::SetScrollTextTopDistance(int distance)
{
    // No change is queued here. shift() uses the new distance at once, but the stream's band moves
    // only at the next Start, which carries look_.
    look_.topDistance = distance;
    return 0;
}

int StreamGraphics::SetScrollTextOSDRm(int crawl, const QString &text, int passes, int speed)
{
    if (crawl != kCrawlWindow || !state_.hdCrawlWindow)
        return -1;
    // Speed is in tens of milliseconds: speed 5 gives 50 ms. Zero or a negative speed keeps the
    // previous interval, and the product is capped at one hour.
    const qint64 interval = qint64(speed) * 10;
    if (interval > 0)
        intervalMs_ = int(std::min(interval, kLongestStepMs));
    change([&](StreamGraphicsState &) {
        if (passes <= kEndCrawl)
            addCrawlChange(CrawlChange::Kind::Stop);
        else
            addCrawlChange(CrawlChange::Kind::Start, text, passes);
    });
    return 1;
}

int StreamGraphics::GetisScrollOSDRm(int crawl) const
{
    if (crawl != kCrawlWindow || !state_.hdCrawlWindow)
        return 0;
    std::lock_guard lock(mutex_);
    // Until the painter has played the last run change, the expected passes answer. Right after a
    // 3-pass Start this returns -1, and after a Reset it returns 0.
    const int remaining = progress_.seq >= lastRunChange_ ? progress_.remainingPasses : passesAtLastRunChange_;
    return remaining > 0 ? -1 : 0;
}

int StreamGraphics::ClearBufferRmOSDRm()
{
    // The free texts and pictures it clears are not among the station's calls.
    return state_.hdOverlayWindow ? 1 : -1;
}

int StreamGraphics::UpdateBufferRmOSDRm()
{
    if (!state_.hdOverlayWindow)
        return -1;
    // While hidden, this only withdraws the HD items and reports -1.
    if (!visible_) {
        if (state_.hdShown)
            change([](StreamGraphicsState &s) { s.hdShown = false; });
        return -1;
    }
    change([&](StreamGraphicsState &s) {
        s.hdShown = true;
        // Showing in full screen with a crawl window stops the crawl.
        if (fullScreen_ && s.hdCrawlWindow)
            addCrawlChange(CrawlChange::Kind::Stop);
    });
    return 1;
}

int StreamGraphics::updateFixedText(GraphicsText StreamGraphicsState::*which, int x, int y, int size,
                                    const QString &text, const QString &fontName, std::uint32_t colour)
{
    if (!state_.hdOverlayWindow)
        return -1;
    // y is moved below the crawl band. An item equal to the one already published returns 0
    // without republishing.
    const GraphicsText next{QPoint(x, y + shift()), text, fontName, size, colour};
    if (state_.*which == next)
        return 0;
    change([&](StreamGraphicsState &s) { s.*which = next; });
    return 0;
}

int StreamGraphics::UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                      std::uint32_t colour)
{
    return updateFixedText(&StreamGraphicsState::clock, x, y, size, text, fontName, colour);
}

int StreamGraphics::UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                        std::uint32_t colour)
{
    return updateFixedText(&StreamGraphicsState::corner, x, y, size, text, fontName, colour);
}

int StreamGraphics::LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &file)
{
    if (!state_.hdOverlayWindow)
        return -1;
    QImage picture = readOutputPicture(file);
    const int shifted = y + shift();
    change([&](StreamGraphicsState &s) {
        // A missing or unreadable file hides the logo but still returns 0.
        s.logoShown = !picture.isNull();
        s.logo = s.logoShown ? GraphicsPicture{std::move(picture), QRect(x, shifted, width, height), true}
                             : GraphicsPicture{};
    });
    return 0;
}

void StreamGraphics::SetFullScreenOSDRm(bool on)
{
    // Without the overlay window the flag is ignored.
    if (state_.hdOverlayWindow)
        fullScreen_ = on;
}

void StreamGraphics::SetFormVisibleOSDRm(bool visible)
{
    visible_ = visible;
    // The Visible change carries the new flag. Hiding also withdraws the HD items in the same
    // snapshot.
    look_.visible = visible;
    change([&](StreamGraphicsState &s) {
        if (!visible)
            s.hdShown = false;
        addCrawlChange(CrawlChange::Kind::Visible);
    });
}

int StreamGraphics::addImageItems(int x, int y, const QString &file)
{
    QImage picture;
    const int result = readCardPicture(file, picture);
    if (result != kCardOk)
        return result;
    // The picture is placed at its natural size in card coordinates.
    const QRect place(QPoint(x, y), picture.size());
    // Pictures accumulate until delImageItems() or freeCard() clears them.
    change([&](StreamGraphicsState &s) { s.cardPictures.push_back({std::move(picture), place, false}); });
    return kCardOk;
}

int StreamGraphics::delImageItems()
{
    if (!state_.cardPictures.empty())
        change([](StreamGraphicsState &s) { s.cardPictures.clear(); });
    return kCardOk;
}

int StreamGraphics::loadImageFile(const QString &file)
{
    QImage picture;
    const int result = readCardPicture(file, picture);
    change([&](StreamGraphicsState &s) {
        // The logo keeps its previous position. A failed load leaves an empty logo there and
        // returns the card error.
        const QPoint at = s.cardLogo.place.topLeft();
        s.cardLogo = result == kCardOk ? GraphicsPicture{picture, QRect(at, picture.size()), false}
                                       : GraphicsPicture{QImage(), QRect(at, QSize()), false};
    });
    return result;
}

int StreamGraphics::setImageProperty(int x, int y, bool visible)
{
    change([&](StreamGraphicsState &s) {
        s.cardLogo.place.moveTopLeft(QPoint(x, y));
        // Position and visibility are set whether or not a picture is loaded.
        s.cardLogoShown = visible;
    });
    return kCardOk;
}

void StreamGraphics::freeCard()
{
    change([](StreamGraphicsState &s) {
        s.cardPictures.clear();
        s.cardLogo = {};
        // After freeing, the logo is marked shown again, ready for the next loaded picture.
        s.cardLogoShown = true;
    });
}
