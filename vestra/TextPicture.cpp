/*
 * Renders overlay text into transparent ARGB images. overlayFont picks a bold font with a bounded
 * point size, and labelSize measures the text once its line breaks are made uniform. drawLabel and
 * drawScaledLabel then paint that measured box with the same font and the same normalised text, so
 * the painted text fits its measurement. drawLabel paints only the part inside a clip rectangle
 * and pairs the image with the region of its opaque pixels from opaqueShape, while drawScaledLabel
 * paints the whole label through a scaling painter.
 */
#include "TextPicture.h"

#include "Shape.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vestra {

namespace {

constexpr int kDefaultPointSize = 8;
constexpr int kLargestPointSize = 600;

// CR LF pairs are replaced first so each pair becomes one break; replacing a lone CR first would
// turn "\r\n" into two breaks and an empty line.
QString asLines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

}  // namespace

QColor colourFromBgr(std::uint32_t bgr)
{
    // The low byte is red, the next green, the third blue, and the top byte is ignored, so
    // 0x0000FF00 gives (0, 255, 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QFont overlayFont(const QString &family, int pointSize)
{
    QFont font(family);
    // For example, 0 or -5 points give 8, and 1000 gives 600.
    font.setPointSize(pointSize < 1 ? kDefaultPointSize : std::min(pointSize, kLargestPointSize));
    font.setBold(true);
    return font;
}

QSize labelSize(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, asLines(text)).size();
}

Picture drawLabel(const QString &text, const QFont &font, const QColor &colour, const QRect &clip)
{
    // A 300×40 label clipped by (100, 0, 500×40) gives area (100, 0, 200×40), and a clip wholly
    // outside the label gives an empty Picture.
    const QRect area = clip.intersected(QRect(QPoint(0, 0), labelSize(text, font)));
    if (area.isEmpty())
        return {};
    Picture picture;
    picture.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setFont(font);
    painter.setPen(colour);
    // This shifts label point (100, 0) to the image origin, so only the clipped window lands in
    // the image.
    painter.translate(-area.topLeft());
    painter.drawText(QRect(QPoint(0, 0), labelSize(text, font)), Qt::AlignLeft | Qt::AlignTop, asLines(text));
    painter.end();
    // The shape is taken after painter.end(), once the image holds every painted pixel.
    picture.shape = opaqueShape(picture.image);
    return picture;
}

QImage drawScaledLabel(const QString &text, const QFont &font, const QColor &colour, QSizeF scale)
{
    const QSize size = labelSize(text, font);
    // Rounding up keeps every scaled pixel: 101×20 at scale 0.5 gives 51×10.
    const QSize scaled(int(std::ceil(size.width() * scale.width())), int(std::ceil(size.height() * scale.height())));
    if (scaled.isEmpty())
        return {};
    QImage image(scaled, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour);
    painter.scale(scale.width(), scale.height());
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, asLines(text));
    painter.end();
    return image;
}

}  // namespace vestra
