/*
 * Paints the overlay's elements and builds the window shape from them. Both go through
 * forVisibleElements in the same bottom-to-top order, so the shape and the painting cover the same
 * pixels.
 */
#include "OverlayForm.h"

#include <QPainter>

namespace vestra {

Tosd3Form::Tosd3Form() : OverlayWindow(QStringLiteral("Tosd3Form"), QStringLiteral("字幕与图片")) {}

template <typename Visit>
void Tosd3Form::forVisibleElements(Visit visit)
{
    const QSize window = placement().size();
    auto one = [&](OverlayElement &element) {
        if (!element.isVisible())
            return;
        // Drawing at the current placement size means that after a resize each element draws
        // itself anew the next time it is visited.
        const Picture &drawn = element.drawn(window);
        if (!drawn.image.isNull())
            visit(drawn, element.drawnAt());
    };
    one(logo);
    one(clockLabel);
    one(cornerLabel);
    for (OverlayElement &picture : pictures)
        one(picture);
    for (OverlayElement &label : labels)
        one(label);
}

void Tosd3Form::refresh()
{
    refreshArea(QRect(QPoint(0, 0), placement().size()));
}

void Tosd3Form::refreshArea(const QRect &changed)
{
    QRegion shape;
    forVisibleElements([&](const Picture &drawn, const QPoint &at) { shape += drawn.shape.translated(at); });
    setShape(shape);
    // The shape is rebuilt even when the area is empty; only the repaint is skipped.
    if (!changed.isEmpty())
        update(changed);
}

void Tosd3Form::paintContent(QPainter &painter)
{
    forVisibleElements([&](const Picture &drawn, const QPoint &at) { painter.drawImage(at, drawn.image); });
}

}  // namespace vestra
