#pragma once

#include "OverlayElement.h"
#include "OverlayWindow.h"

#include <array>

namespace vestra {

// Tosd3Form: the overlay window over the whole output window, with the logo,
// the clock and corner labels, two picture controls and ten text labels, in
// that order from bottom to top. Interface thread.
class Tosd3Form final : public OverlayWindow {
    Q_OBJECT
public:
    static constexpr int kTextLabels = 10;
    static constexpr int kPictures = 2;

    Tosd3Form();

    OverlayElement logo;
    OverlayElement clockLabel;
    OverlayElement cornerLabel;
    std::array<OverlayElement, kPictures> pictures;
    std::array<OverlayElement, kTextLabels> labels;

    // Draws the elements again after a change to any of them.
    void refresh();
    // The same after a change that touched only the given area.
    void refreshArea(const QRect &changed);

protected:
    void paintContent(QPainter &painter) override;

private:
    template <typename Visit>
    void forVisibleElements(Visit visit);
};

}  // namespace vestra
