/*
 * Turns a picture into a window region. bandedShape scans each row into runs of covering pixels
 * and merges a row into the band above when its runs match. The two entry points choose which
 * pixels count as covering.
 */
#include "Shape.h"

#include <vector>

namespace vestra {

namespace {

template <typename Covers>
QRegion bandedShape(const QImage &picture, Covers covers)
{
    // In ARGB32 each scan line can be read as QRgb values, whatever the picture's own format.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRect> rects;
    std::vector<QRect> row;
    std::size_t bandStart = 0;  // first rect of the band the current row may extend
    std::size_t bandSize = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        row.clear();
        for (int x = 0; x < image.width();) {
            if (!covers(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && covers(line[x]))
                ++x;
            row.emplace_back(start, y, x - start, 1);
        }
        // A row with the same runs as the band above it makes that band taller.
        bool same = bandSize == row.size() && bandSize > 0;
        for (std::size_t i = 0; same && i < row.size(); ++i) {
            const QRect &above = rects[bandStart + i];
            same = above.left() == row[i].left() && above.width() == row[i].width() && above.bottom() == y - 1;
        }
        if (same) {
            for (std::size_t i = 0; i < row.size(); ++i)
                rects[bandStart + i].setBottom(y);
            continue;
        }
        // A row that differs starts a new band, even if it matches an older band.
        bandStart = rects.size();
        bandSize = row.size();
        rects.insert(rects.end(), row.begin(), row.end());
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace

QRegion opaqueShape(const QImage &picture, int alphaThreshold)
{
    return bandedShape(picture, [alphaThreshold](QRgb p) { return qAlpha(p) >= alphaThreshold; });
}

QRegion shapeWithout(const QImage &picture, QRgb transparentColour)
{
    const QRgb key = transparentColour & RGB_MASK;
    // Pixels with alpha below 128 are left out, and so are pixels that equal the key colour once
    // alpha is ignored.
    return bandedShape(picture, [key](QRgb p) { return qAlpha(p) >= 128 && (p & RGB_MASK) != key; });
}

QRgb transparentColourOf(const QImage &picture)
{
    if (picture.isNull())
        return 0;
    return picture.pixel(0, picture.height() - 1);
}

}  // namespace vestra
