/*
 * Draws one channel's graphics onto each stream frame. paint() takes the latest snapshot, advances
 * the crawl and reports its progress back only when it changes. It then draws card items scaled
 * from the card reference, the HD logo and labels scaled from the HD reference, and the crawl on
 * top. Scaled pictures and rendered labels are cached by key, and entries not used in a frame are
 * dropped at its end, so the caches hold only what the last frame drew.
 */
#include "overlay/StreamGraphicsPainter.h"

#include "vestra/Shape.h"
#include "vestra/TextPicture.h"

#include <QPainter>

#include <cmath>

namespace {

// An empty reference means 1:1.
QSizeF scaleOf(QSize frame, QSize reference)
{
    if (reference.isEmpty())
        return {1, 1};
    return {double(frame.width()) / reference.width(), double(frame.height()) / reference.height()};
}

// Edges are mapped rather than the size, so neighbouring rectangles stay flush. Example: left 10,
// width 15 at scale 0.5 gives left 5 and right lround(12.5) = 13, so width 8.
QRect mapped(const QRect &place, QSizeF scale)
{
    const int left = int(std::lround(place.left() * scale.width()));
    const int top = int(std::lround(place.top() * scale.height()));
    const int right = int(std::lround((place.left() + place.width()) * scale.width()));
    const int bottom = int(std::lround((place.top() + place.height()) * scale.height()));
    return QRect(left, top, right - left, bottom - top);
}

QPoint mapped(const QPoint &at, QSizeF scale)
{
    return {int(std::lround(at.x() * scale.width())), int(std::lround(at.y() * scale.height()))};
}

// Pixels whose RGB equals the key become fully transparent; alpha is ignored in the comparison.
QImage withoutColour(const QImage &picture, QRgb colour)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Entries marked during the frame survive with their mark cleared; unmarked ones are erased.
template <typename Map>
void dropUnused(Map &map)
{
    for (auto it = map.begin(); it != map.end();) {
        if (!it->second.used) {
            it = map.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace

StreamGraphicsPainter::StreamGraphicsPainter(std::shared_ptr<StreamGraphics> graphics) : graphics_(std::move(graphics))
{
}

const QImage &StreamGraphicsPainter::prepared(const GraphicsPicture &picture, QSize size)
{
    // The key is the image's cache key, the target size and the keyed flag, so a new image or size
    // gets its own entry.
    Prepared &entry = pictures_[{picture.image.cacheKey(), size.width(), size.height(), picture.keyed}];
    entry.used = true;
    // A null source or an empty size leaves the entry null. Its image is then tried again on each
    // later call.
    if (entry.image.isNull() && !picture.image.isNull() && !size.isEmpty()) {
        const QImage source = picture.keyed ? withoutColour(picture.image, vestra::transparentColourOf(picture.image))
                                            : picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        entry.image = source.size() == size ? source
                                               : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return entry.image;
}

const QImage &StreamGraphicsPainter::prepared(const GraphicsText &text, QSizeF scale)
{
    // Scale is part of the key, so a frame-size change renders the label anew.
    Prepared &entry =
        texts_[{text.text, text.fontName, text.size, text.colour, scale.width(), scale.height()}];
    entry.used = true;
    if (entry.image.isNull()) {
        entry.image = vestra::drawScaledLabel(text.text, vestra::overlayFont(text.fontName, text.size),
                                                 vestra::colourFromBgr(text.colour), scale);
    }
    return entry.image;
}

void StreamGraphicsPainter::paint(QImage &frame, std::int64_t frameIndex, int fpsNum, int fpsDen)
{
    // The snapshot is kept for the frame, so the images it holds stay alive while they are drawn.
    state_ = graphics_->snapshot();
    const StreamGraphicsState &s = *state_;
    const QSize size = frame.size();

    crawl_.advance(s, size, frameIndex, fpsNum, fpsDen);
    // The graphics' mutex is taken only when the progress differs from what was last reported.
    if (const CrawlProgress progress = crawl_.progress(); !(progress == noted_)) {
        graphics_->noteCrawlProgress(progress);
        noted_ = progress;
    }

    QPainter painter(&frame);
    const QSizeF card = scaleOf(size, s.cardReference);
    // With the HD output's overlays running, the channel's logo is theirs.
    if (!s.hdOverlayWindow && s.cardLogoShown && !s.cardLogo.image.isNull()) {
        const QRect at = mapped(s.cardLogo.place, card);
        painter.drawImage(at.topLeft(), prepared(s.cardLogo, at.size()));
    }
    for (const GraphicsPicture &item : s.cardPictures) {
        const QRect at = mapped(item.place, card);
        painter.drawImage(at.topLeft(), prepared(item, at.size()));
    }

    const QSizeF hd = scaleOf(size, s.hdReference);
    // HD items draw only while the overlay window is open and UpdateBufferRmOSDRm has shown them.
    if (s.hdOverlayWindow && s.hdShown) {
        if (s.logoShown) {
            const QRect at = mapped(s.logo.place, hd);
            painter.drawImage(at.topLeft(), prepared(s.logo, at.size()));
        }
        for (const GraphicsText *label : {&s.clock, &s.corner}) {
            if (!label->text.isEmpty())
                painter.drawImage(mapped(label->pos, hd), prepared(*label, hd));
        }
    }
    // The crawl is drawn last, over every other item.
    crawl_.draw(painter);
    painter.end();

    // The caches are swept after painting, once every entry this frame used has been marked.
    dropUnused(pictures_);
    dropUnused(texts_);
}
