#pragma once

#include "CrawlLine.h"
#include "CrawlState.h"
#include "OverlayWindow.h"

namespace vestra {

// TScrollFormOSD1: the crawl window, one band over the top of the output
// window with the crawl label moving through it. The window shows the view
// it is given; the crawl logic lives in CrawlState. Interface thread.
class TScrollFormOSD1 final : public OverlayWindow {
    Q_OBJECT
public:
    TScrollFormOSD1();

    CrawlLine &label() { return label_; }
    // The band's left and top on the screen; its width and height come with the view.
    void setOrigin(const QPoint &topLeft, int width);
    void showView(const CrawlView &view);
    const CrawlView &view() const { return view_; }

    static constexpr int kLabelTop = 5;

protected:
    void paintContent(QPainter &painter) override;

private:
    CrawlLine label_;
    QPoint origin_;
    int width_ = 0;
    CrawlView view_;
};

}  // namespace vestra
