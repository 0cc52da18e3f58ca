#pragma once

#include "TextPicture.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <optional>

namespace vestra {

// One thing the overlay window draws: a label (bold text without background,
// sized to its text) or a picture control (stretched, its transparent colour
// left out). It is drawn only as far as it lies inside the window.
class OverlayElement {
public:
    // False when the label already shows exactly this.
    bool setText(const QPoint &pos, const QString &text, const QFont &font, const QColor &colour);
    void setPicture(const QPoint &pos, const QImage &picture, const QSize &size);
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    QPoint pos() const { return pos_; }
    QSize size() const;
    const QString &text() const { return text_; }

    // The part inside a window of the given size, and where it goes.
    const Picture &drawn(const QSize &window);
    QPoint drawnAt() const { return pos_ + drawnOffset_; }
    // Where the element draws now inside a window of that size; empty when hidden.
    QRect drawnRect(const QSize &window);

private:
    QPoint pos_;
    bool visible_ = false;
    bool isPicture_ = false;
    QString text_;
    QFont font_;
    QColor colour_;
    QImage picture_;
    QSize pictureSize_;

    std::optional<QSize> drawnFor_;
    Picture drawn_;
    QPoint drawnOffset_;
};

}  // namespace vestra
