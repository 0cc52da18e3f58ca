/*
 * Keeps one overlay element's content and draws it only when needed. setText and setPicture store
 * new content and drop the cached drawing. drawn then builds a picture for a given window size,
 * clipped to the part inside the window, and reuses it until the size or the content changes.
 */
#include "OverlayElement.h"

#include "Shape.h"

#include <cmath>

namespace vestra {

bool OverlayElement::setText(const QPoint &pos, const QString &text, const QFont &font, const QColor &colour)
{
    // An unchanged label keeps its cached drawing and reports false, so the caller can skip a
    // redraw; a picture element never takes this path.
    if (!isPicture_ && pos == pos_ && text == text_ && font == font_ && colour == colour_)
        return false;
    pos_ = pos;
    isPicture_ = false;
    text_ = text;
    font_ = font;
    colour_ = colour;
    picture_ = QImage();
    drawnFor_.reset();
    return true;
}

void OverlayElement::setPicture(const QPoint &pos, const QImage &picture, const QSize &size)
{
    pos_ = pos;
    isPicture_ = true;
    text_.clear();
    picture_ = picture;
    pictureSize_ = size;
    drawnFor_.reset();
}

QSize OverlayElement::size() const
{
    return isPicture_ ? pictureSize_ : labelSize(text_, font_);
}

QRect OverlayElement::drawnRect(const QSize &window)
{
    if (!visible_)
        return {};
    const Picture &picture = drawn(window);
    return picture.image.isNull() ? QRect() : QRect(drawnAt(), picture.image.size());
}

const Picture &OverlayElement::drawn(const QSize &window)
{
    // The cache is keyed only on the window size, because every content change has already reset
    // drawnFor_.
    if (drawnFor_ == window)
        return drawn_;
    drawnFor_ = window;
    drawn_ = {};
    // Example: an element at (-20, 0) sized 100x30 in a 640x480 window gives inside (20, 0) 80x30,
    // so drawing starts 20 pixels into the element and drawnAt gives (0, 0).
    const QRect inside = QRect(QPoint(0, 0), size()) & QRect(-pos_, window);
    drawnOffset_ = inside.topLeft();
    if (inside.isEmpty())
        return drawn_;
    if (!isPicture_) {
        drawn_ = drawLabel(text_, font_, colour_, inside);
        return drawn_;
    }
    if (picture_.isNull())
        return drawn_;
    // Only the source pixels behind the visible part are stretched, so a huge
    // stretch costs no more than the window.
    const double sx = double(picture_.width()) / pictureSize_.width();
    const double sy = double(picture_.height()) / pictureSize_.height();
    // Example: a picture 200 wide shown 400 wide gives sx 0.5, so displayed columns 100 to 199
    // read source columns 50 to 99.
    const int left = int(std::floor(inside.left() * sx));
    const int top = int(std::floor(inside.top() * sy));
    const int right = std::min(picture_.width(), int(std::ceil((inside.right() + 1) * sx)));
    const int bottom = std::min(picture_.height(), int(std::ceil((inside.bottom() + 1) * sy)));
    // At least one source pixel is kept, so the scaling always has something to stretch.
    const QImage source = picture_.copy(QRect(left, top, std::max(1, right - left), std::max(1, bottom - top)));
    drawn_.image = source.scaled(inside.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The transparent colour is read from the whole source picture, so every cropped part leaves
    // out the same colour.
    drawn_.shape = shapeWithout(drawn_.image, transparentColourOf(picture_));
    return drawn_;
}

}  // namespace vestra
