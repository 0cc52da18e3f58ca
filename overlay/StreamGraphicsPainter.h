#pragma once

#include "overlay/StreamCrawl.h"
#include "overlay/StreamGraphics.h"
#include "player/StreamPainter.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

// Paints one channel's graphics into its stream's frames, where and when the
// outputs show them: the card's pictures and logo, then the HD output's logo
// (or stop picture), clock and corner caption, then the crawl on top. Each
// layer's reference pixels are mapped to the frame's size. Pictures and texts
// are drawn once at the frame's scale and kept until they change. One stream
// paints with it at a time, on its streaming thread.
class StreamGraphicsPainter final : public StreamPainter {
public:
    explicit StreamGraphicsPainter(std::shared_ptr<StreamGraphics> graphics);

    void paint(QImage &frame, std::int64_t frameIndex, int fpsNum, int fpsDen) override;

private:
    struct Prepared {
        QImage image;
        bool used = false;
    };
    // A picture scaled to its place on the frame, its left-out colour cleared.
    const QImage &prepared(const GraphicsPicture &picture, QSize size);
    const QImage &prepared(const GraphicsText &text, QSizeF scale);

    std::shared_ptr<StreamGraphics> graphics_;
    std::shared_ptr<const StreamGraphicsState> state_;
    StreamCrawl crawl_;
    CrawlProgress noted_;
    std::map<std::tuple<qint64, int, int, bool>, Prepared> pictures_;
    std::map<std::tuple<QString, QString, int, std::uint32_t, double, double>, Prepared> texts_;
};
