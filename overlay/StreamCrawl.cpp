/*
 * Replays the overlay library's crawl on stream frames. advance() rescales when the frame size
 * changes, steps the crawl by the frames elapsed times pixelsPerFrame, and then plays each queued
 * CrawlChange newer than played_. draw() paints the label's visible tiles at the band's scaled
 * top. progress() reports the played sequence, the passes left and whether the band is open back
 * to StreamGraphics.
 */
#include "overlay/StreamCrawl.h"

#include "vestra/TextPicture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelTop = 5;      // the label below the band's top edge, in output pixels
constexpr int kPassGap = 15;      // where a pass starts again beyond the right edge

}  // namespace

// Example: a 10 ms interval at scale 1 and 25 fps gives a 40 ms frame, so 40 / 10 = 4 pixels per
// frame. At 30000/1001 fps and scale 1.5 it is 1.5 × 33.37 / 10 ≈ 5. Invalid input gives 1.
int StreamCrawl::pixelsPerFrame(int intervalMs, double scaleX, int fpsNum, int fpsDen)
{
    if (intervalMs <= 0 || fpsNum <= 0 || fpsDen <= 0)
        return 1;
    const double frameMs = 1000.0 * fpsDen / fpsNum;
    return std::max(1, int(std::lround(scaleX * frameMs / intervalMs)));
}

void StreamCrawl::setLine(const QString &text)
{
    line_.set(text, vestra::overlayFont(look_.fontName, look_.fontSize), vestra::colourFromBgr(look_.colour), scale_);
    crawl_.labelWidth = line_.width();
    crawl_.labelHeight = line_.height();
}

void StreamCrawl::advance(const StreamGraphicsState &state, QSize frame, std::int64_t frameIndex, int fpsNum,
                          int fpsDen)
{
    if (frame != frame_) {
        // Scale runs from the HD reference to the frame; without a reference it is 1:1. Example: a
        // 1920×1080 reference on a 1280×720 frame gives 0.667 on both axes.
        const QSize reference = state.hdReference.isEmpty() ? frame : state.hdReference;
        frame_ = frame;
        scale_ = QSizeF(double(frame.width()) / reference.width(), double(frame.height()) / reference.height());
        crawl_.windowWidth = frame.width();
        // The label is rebuilt at the new scale, and windowWidth is set before it, so label and
        // pass lengths are both counted in this frame's pixels.
        setLine(line_.text());
    }
    crawl_.hasWindow = state.hdCrawlWindow;

    // Only a forward frame index steps the crawl. The first frame, or a repeated or earlier index,
    // moves nothing but becomes the new baseline.
    if (lastFrame_ && frameIndex > *lastFrame_)
        step((frameIndex - *lastFrame_) * pixelsPerFrame(intervalMs_, scale_.width(), fpsNum, fpsDen));
    lastFrame_ = frameIndex;

    // Sequence numbers only grow, so played_ skips changes already applied. Only the changes still
    // kept in the state can be played.
    for (const CrawlChange &change : state.crawlChanges) {
        if (change.seq > played_) {
            play(change, state.hdCrawlWindow);
            played_ = change.seq;
        }
    }
}

void StreamCrawl::play(const CrawlChange &change, bool window)
{
    switch (change.kind) {
    case CrawlChange::Kind::Reset:
        // Reset clears every crawl field, then restores the window flag and width taken from the
        // host state and the frame.
        crawl_ = vestra::CrawlState{};
        crawl_.hasWindow = window;
        crawl_.windowWidth = frame_.width();
        look_ = change.look;
        intervalMs_ = change.intervalMs;
        setLine(QString());
        break;
    case CrawlChange::Kind::Start:
        look_ = change.look;
        // The top is fixed when the crawl starts; later look changes that are not a Start leave
        // the band where it is.
        startTop_ = change.look.topDistance;
        intervalMs_ = change.intervalMs;
        setLine(change.text);
        crawl_.visible = look_.visible;
        vestra::crawlStart(crawl_, change.passes, frame_.width());
        break;
    case CrawlChange::Kind::Stop:
        crawl_.remainingPasses = 0;
        // Stop ends the passes and closes the band at once.
        crawl_.windowHeight = 0;
        break;
    case CrawlChange::Kind::Font:
        look_.fontName = change.look.fontName;
        look_.fontSize = change.look.fontSize;
        look_.colour = change.look.colour;
        setLine(line_.text());
        crawl_.labelShown = false;
        break;
    case CrawlChange::Kind::Visible:
        look_.visible = change.look.visible;
        crawl_.visible = look_.visible;
        // The band height is the label height plus 10, the same figure StreamGraphics::shift()
        // uses to move items below the band.
        crawl_.windowHeight = look_.visible ? crawl_.labelHeight + 10 : 0;
        break;
    }
}

// Steps as the overlay library's crawl thread takes them. Whole passes are
// skipped in one go: a pass that starts beyond the right edge ends in the
// same state one pass fewer.
void StreamCrawl::step(std::int64_t steps)
{
    // One pass in steps: window width, the gap, label width, plus one. Example: 1280 + 15 + 300 +
    // 1 = 1596.
    const std::int64_t cycle = std::int64_t(crawl_.windowWidth) + kPassGap + crawl_.labelWidth + 1;
    while (steps > 0) {
        if (!crawl_.hasWindow || !crawl_.visible)
            return;
        const vestra::CrawlState before = crawl_;
        vestra::crawlStep(crawl_);
        --steps;
        // With no passes left and nothing changed by the step, further steps would do nothing, so
        // the loop ends early.
        if (crawl_.remainingPasses < 1 && crawl_.windowHeight == before.windowHeight &&
            crawl_.labelShown == before.labelShown && crawl_.labelLeft == before.labelLeft)
            return;  // idle: nothing moves any more
        const bool passBegins = crawl_.remainingPasses < before.remainingPasses;
        // Example: with 5 passes left, 4000 steps and a cycle of 1596, whole = min(2, 4) = 2. That
        // leaves 3 passes and 808 steps to walk one by one.
        if (passBegins && crawl_.remainingPasses > 1 && steps >= cycle) {
            const std::int64_t whole = std::min<std::int64_t>(steps / cycle, crawl_.remainingPasses - 1);
            crawl_.remainingPasses -= int(whole);
            steps -= whole * cycle;
        }
    }
}

void StreamCrawl::draw(QPainter &painter)
{
    if (!crawl_.hasWindow || !crawl_.labelShown || !crawl_.visible || crawl_.windowHeight <= 0)
        return;
    // The label top is the start distance plus 5, in reference pixels, scaled to the frame: (5 +
    // 5) × 0.667 ≈ 7.
    const int top = int(std::lround((startTop_ + kLabelTop) * scale_.height()));
    line_.forVisibleTiles(crawl_.labelLeft, frame_.width(),
                          [&](const vestra::Picture &tile, int x) { painter.drawImage(x, top, tile.image); });
}

CrawlProgress StreamCrawl::progress() const
{
    // The band counts as open while its height is above 0.
    return {played_, crawl_.remainingPasses, crawl_.windowHeight > 0};
}
