#include "TextHeight.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

namespace tessimo {

// The output card's raster, not the desktop screen's, decides how many pixels
// a point is.
constexpr double cardDotsPerInch = 96.0;

int textHeight(const QString &text, const QString &family, int pointSize)
{
    QFont font(family);
    font.setPixelSize(qRound(pointSize * cardDotsPerInch / 72.0));
    return QFontMetrics(font).boundingRect(QRect(), 0, text).height();
}

} // namespace tessimo
