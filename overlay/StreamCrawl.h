#pragma once

#include "overlay/StreamGraphics.h"
#include "vestra/CrawlLine.h"
#include "vestra/CrawlState.h"

#include <QPainter>
#include <QSize>

#include <cstdint>
#include <optional>

// The crawl as a stream draws it: the overlay library's crawl (same steps,
// same passes, same waits beyond the right edge) counted in the stream's
// pixels and moved by its frames. Each output frame moves the text the same
// whole number of pixels, the speed's pixels per interval mapped to the
// frame rate (at least one), so where it stands comes from the frame index
// alone. Stream thread only.
class StreamCrawl {
public:
    // Brings the crawl to the frame: steps it on from the previous frame,
    // then plays the host's changes made since.
    void advance(const StreamGraphicsState &state, QSize frame, std::int64_t frameIndex, int fpsNum, int fpsDen);
    void draw(QPainter &painter);

    CrawlProgress progress() const;
    // Pixels the text moves between two frames at this rate, for the crawl's interval.
    static int pixelsPerFrame(int intervalMs, double scaleX, int fpsNum, int fpsDen);

private:
    void play(const CrawlChange &change, bool window);
    void step(std::int64_t steps);
    void setLine(const QString &text);

    vestra::CrawlLine line_{false};
    vestra::CrawlState crawl_;
    CrawlLook look_;
    int startTop_ = 0;           // the band's top distance, taken at the crawl's start
    int intervalMs_ = 10;
    std::uint64_t played_ = 0;
    std::optional<std::int64_t> lastFrame_;
    QSize frame_;
    QSizeF scale_{1, 1};
};
