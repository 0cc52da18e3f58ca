#include "CrawlLine.h"

#include "Shape.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace vestra {

namespace {

// Line breaks inside a crawl text are drawn as spaces: the crawl is one line.
QString oneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return line;
}

}  // namespace

void CrawlLine::set(const QString &text, const QFont &font, const QColor &colour, QSizeF scale)
{
    text_ = oneLine(text);
    font_ = font;
    colour_ = colour;
    scale_ = scale;
    const QFontMetrics metrics(font);
    width_ = text_.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(text_) * scale.width()));
    height_ = int(std::ceil(metrics.height() * scale.height()));
    ascent_ = metrics.ascent();
    tiles_.clear();
}

const Picture &CrawlLine::tile(int index)
{
    auto found = tiles_.find(index);
    if (found != tiles_.end())
        return found->second;
    Picture picture;
    picture.image = QImage(kTileWidth, height_, QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setFont(font_);
    painter.setPen(colour_);
    // The tile's left edge lies a whole number of pixels into the line, so
    // neighbouring tiles meet without a seam at any scale.
    painter.setTransform(QTransform(scale_.width(), 0, 0, scale_.height(), -index * kTileWidth, 0));
    painter.drawText(QPointF(0, ascent_), text_);
    painter.end();
    if (withShapes_)
        picture.shape = opaqueShape(picture.image);
    return tiles_.emplace(index, std::move(picture)).first->second;
}

}  // namespace vestra
