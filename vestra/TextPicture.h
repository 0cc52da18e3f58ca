#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>

#include <cstdint>

namespace vestra {

// 0x00BBGGRR as the host passes colours.
QColor colourFromBgr(std::uint32_t bgr);

// The bold font of the overlay texts; sizes below 1 point take the default
// size and sizes beyond what a screen can show are held at a sane maximum.
QFont overlayFont(const QString &family, int pointSize);

// A text label sized to its text: one line per CR LF (or LF) break.
QSize labelSize(const QString &text, const QFont &font);

// The part `clip` (in label coordinates) of the label drawn without a
// background, and the pixels it covers. Only the clipped part is drawn, so a
// text of any length costs no more than the window it lies in.
struct Picture {
    QImage image;
    QRegion shape;
};
Picture drawLabel(const QString &text, const QFont &font, const QColor &colour, const QRect &clip);

// The whole label drawn as drawLabel draws it, scaled to another picture's
// size: its size is labelSize times the scale, rounded up.
QImage drawScaledLabel(const QString &text, const QFont &font, const QColor &colour, QSizeF scale);

}  // namespace vestra
