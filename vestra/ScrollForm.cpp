/*
 * Shows a crawl view in the band window. showView stores the view, builds the shape from the label
 * tiles visible at the view's offset and sizes the band to the view's height. Painting draws the
 * same tiles at the same places.
 */
#include "ScrollForm.h"

#include <QPainter>

namespace vestra {

TScrollFormOSD1::TScrollFormOSD1() : OverlayWindow(QStringLiteral("TScrollFormOSD1"), QStringLiteral("滚动字幕窗口")) {}

void TScrollFormOSD1::setOrigin(const QPoint &topLeft, int width)
{
    origin_ = topLeft;
    width_ = width;
    // The last view is applied again, so the new origin and width take effect at once.
    showView(view_);
}

void TScrollFormOSD1::showView(const CrawlView &view)
{
    view_ = view;
    QRegion shape;
    if (view.labelShown) {
        label_.forVisibleTiles(view.labelLeft, width_, [&](const Picture &tile, int x) {
            shape += tile.shape.translated(x, kLabelTop);
        });
    }
    placeAt(QRect(origin_, QSize(width_, view.windowHeight)));
    setShape(shape & QRect(0, 0, width_, view.windowHeight));
    update();
}

void TScrollFormOSD1::paintContent(QPainter &painter)
{
    if (!view_.labelShown)
        return;
    label_.forVisibleTiles(view_.labelLeft, width_, [&](const Picture &tile, int x) {
        painter.drawImage(x, kLabelTop, tile.image);
    });
}

}  // namespace vestra
