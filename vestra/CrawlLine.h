#pragma once

#include "TextPicture.h"

#include <QFont>
#include <QSizeF>
#include <QString>

#include <map>

namespace vestra {

// The crawl label's text as one line, drawn in tiles as they come into view:
// a text of any length keeps only the few tiles that cover the window.
// A scale draws the line that much wider and taller than the font is, for a
// picture of another size than the output window; tiles stay whole pixels.
class CrawlLine {
public:
    static constexpr int kTileWidth = 512;

    // withShapes: each tile also carries the pixels it covers (windows need them).
    explicit CrawlLine(bool withShapes = true) : withShapes_(withShapes) {}

    void set(const QString &text, const QFont &font, const QColor &colour, QSizeF scale = QSizeF(1, 1));
    const QString &text() const { return text_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Calls draw(tile, x) for every tile inside [0, windowWidth) when the
    // label's left edge is at labelLeft; the tiles left behind are dropped.
    template <typename Draw>
    void forVisibleTiles(int labelLeft, int windowWidth, Draw draw)
    {
        const int first = std::max(0, -labelLeft / kTileWidth - 1);
        const int last = std::min((width_ - 1) / kTileWidth, (windowWidth - labelLeft) / kTileWidth);
        tiles_.erase(tiles_.begin(), tiles_.lower_bound(first));
        tiles_.erase(tiles_.upper_bound(last), tiles_.end());
        for (int i = first; i <= last && width_ > 0; ++i) {
            const int x = labelLeft + i * kTileWidth;
            if (x + kTileWidth <= 0 || x >= windowWidth)
                continue;
            draw(tile(i), x);
        }
    }

private:
    const Picture &tile(int index);

    bool withShapes_;
    QString text_;
    QFont font_;
    QColor colour_;
    QSizeF scale_{1, 1};
    int width_ = 0;
    int height_ = 0;
    int ascent_ = 0;  // unscaled
    std::map<int, Picture> tiles_;
};

}  // namespace vestra
