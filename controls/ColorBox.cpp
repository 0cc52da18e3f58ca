/*
 * Fills a combo box with colour swatches and keeps a vector of 0x00BBGGRR values indexed like its
 * items, so colour() and setColour() map between item and value. The constructor adds the custom
 * item first when there is one, then the standard and extended tables. setColour searches past the
 * custom item; a colour not offered gets one trailing item, which is added once and then
 * overwritten. Activating the custom item runs chosen, which asks pickCustom starting from the
 * last other colour and passes the answer back through setColour.
 */
#include "controls/ColorBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include <iterator>

namespace {

struct NamedColour {
    const char *name;
    std::uint32_t bgr;
};

constexpr NamedColour kStandard[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
};

constexpr NamedColour kExtended[] = {
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

QIcon swatch(std::uint32_t bgr)
{
    // 16 by 12 pixels, filled and then outlined by drawRect(0, 0, 15, 11) with the painter's
    // default pen.
    QPixmap pixmap(16, 12);
    pixmap.fill(ColourFromBgr(bgr));
    QPainter(&pixmap).drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

QString hexName(std::uint32_t bgr)
{
    // Red comes first despite the BGR storage: 0x0000FF gives "#FF0000".
    return ColourFromBgr(bgr).name(QColor::HexRgb).toUpper();
}

}  // namespace

QColor ColourFromBgr(std::uint32_t bgr)
{
    // Red is the low byte, then green, then blue; the top byte is ignored, e.g. 0x800000 gives (0,
    // 0, 128).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::uint32_t BgrFromColour(const QColor &colour)
{
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 | std::uint32_t(colour.blue()) << 16;
}

TColorBox::TColorBox(Palette palette, QWidget *parent) : QComboBox(parent)
{
    if (palette == Palette::Full) {
        addColour(QStringLiteral("Custom..."), 0x000000);
        hasCustomItem_ = true;
    }
    for (const NamedColour &c : kStandard)
        addColour(QString::fromLatin1(c.name), c.bgr);
    if (palette == Palette::Full) {
        for (const NamedColour &c : kExtended)
            addColour(QString::fromLatin1(c.name), c.bgr);
    }
    pickCustom = [](QWidget *owner, std::uint32_t current) -> std::optional<std::uint32_t> {
        const QColor chosen = QColorDialog::getColor(ColourFromBgr(current), owner);
        if (!chosen.isValid())
            return std::nullopt;
        return BgrFromColour(chosen);
    };
    connect(this, &QComboBox::activated, this, &TColorBox::chosen);
    // Remembers the last index other than the custom item, so chosen can start the dialog at that
    // colour and return to it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!(hasCustomItem_ && index == 0))
            lastIndex_ = index;
    });
}

void TColorBox::addColour(const QString &name, std::uint32_t bgr)
{
    addItem(swatch(bgr), name);
    colours_.push_back(bgr);
}

std::uint32_t TColorBox::colour() const
{
    const int index = currentIndex();
    // An empty box (index -1) or an index past the values gives 0.
    return index >= 0 && std::size_t(index) < colours_.size() ? colours_[std::size_t(index)] : 0;
}

void TColorBox::setColour(std::uint32_t bgr)
{
    bgr &= 0xFFFFFF;
    const int first = hasCustomItem_ ? 1 : 0;
    // Starts past the custom item so that a matching colour selects its named item.
    for (std::size_t i = std::size_t(first); i < colours_.size() && i < std::size_t(count()); ++i) {
        if (colours_[i] == bgr) {
            setCurrentIndex(int(i));
            return;
        }
    }
    // Not offered: the colour gets an item of its own, which later unknown colours reuse.
    const int standardCount = int(std::size(kStandard)) + (hasCustomItem_ ? 1 + int(std::size(kExtended)) : 0);
    if (count() > standardCount) {
        colours_[std::size_t(standardCount)] = bgr;
        setItemIcon(standardCount, swatch(bgr));
        setItemText(standardCount, hexName(bgr));
    } else {
        addColour(hexName(bgr), bgr);
    }
    setCurrentIndex(standardCount);
}

void TColorBox::chosen(int index)
{
    if (!hasCustomItem_ || index != 0)
        return;
    const std::uint32_t before = lastIndex_ >= 0 && std::size_t(lastIndex_) < colours_.size() ? colours_[std::size_t(lastIndex_)] : 0;
    const std::optional<std::uint32_t> picked = pickCustom ? pickCustom(this, before) : std::nullopt;
    // A cancelled dialog restores the earlier colour; setColour never selects index 0, so the
    // selection leaves the custom item.
    setColour(picked.value_or(before));
}
