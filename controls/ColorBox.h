#pragma once

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// TColorBox: a drop-down of colours, each item a swatch and its name. Colours
// are 0x00BBGGRR values. The standard box offers the sixteen standard colours;
// the full box adds the extended colours and, as its first item, "Custom...",
// which asks for any colour. A colour the box does not offer is shown as an
// item of its own at the end, so filling and reading back never changes it.
class TColorBox : public QComboBox {
    Q_OBJECT
public:
    enum class Palette { Standard, Full };
    explicit TColorBox(Palette palette, QWidget *parent = nullptr);

    std::uint32_t colour() const;
    void setColour(std::uint32_t bgr);

    // Asks for a custom colour; the colour dialog unless replaced.
    std::function<std::optional<std::uint32_t>(QWidget *parent, std::uint32_t current)> pickCustom;

private:
    void addColour(const QString &name, std::uint32_t bgr);
    void chosen(int index);

    std::vector<std::uint32_t> colours_;  // by item index; the custom item holds the last custom colour
    bool hasCustomItem_ = false;
    int lastIndex_ = -1;
};

QColor ColourFromBgr(std::uint32_t bgr);
std::uint32_t BgrFromColour(const QColor &colour);
