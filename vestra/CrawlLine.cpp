#include "CrawlLine.h"

#include "Shape.h"

#include <QFontMetrics>
#include <QPainter>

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

void CrawlLine::set(const QString &text, const QFont &font, const QColor &colour)
{
    text_ = oneLine(text);
    font_ = font;
    colour_ = colour;
    const QFontMetrics metrics(font);
    width_ = text_.isEmpty() ? 0 : metrics.horizontalAdvance(text_);
    height_ = metrics.height();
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
    painter.drawText(QPointF(-index * kTileWidth, ascent_), text_);
    painter.end();
    picture.shape = opaqueShape(picture.image);
    return tiles_.emplace(index, std::move(picture)).first->second;
}

}  // namespace vestra
