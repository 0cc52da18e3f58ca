#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

// Frames as a stream hands them to its painter, and what a test reads back.

inline QImage BlackFrame(QSize size)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    return frame;
}

// The smallest rectangle holding every pixel that is not black; empty when all are.
inline QRect LitArea(const QImage &frame, const QRect &within = QRect())
{
    const QRect area = within.isNull() ? frame.rect() : within & frame.rect();
    int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((line[x] & RGB_MASK) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Every pixel of the area has this colour.
inline bool AllOf(const QImage &frame, const QRect &area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((frame.pixel(x, y) & RGB_MASK) != (colour.rgb() & RGB_MASK))
                return false;
        }
    }
    return true;
}

// A picture file of one colour; `bottom` fills its lower half when valid.
inline QString WritePicture(const QString &path, QSize size, QColor colour, QColor bottom = QColor())
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    if (bottom.isValid()) {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2), bottom);
    }
    picture.save(path, "BMP");
    return path;
}
