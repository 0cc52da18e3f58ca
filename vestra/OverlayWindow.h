#pragma once

#include <QColor>
#include <QRegion>
#include <QWidget>

namespace vestra {

// What the two overlay windows share: frameless, always on top, tool windows
// with no task-bar entry, painted double-buffered in their background colour.
// Only the window's shape shows; everything else lets the output window
// through. Key presses go to the host window, and no key or window-system
// request closes the window: only its owner destroys it.
// Lives on the interface thread.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    OverlayWindow(const QString &className, const QString &caption);

    void setHostWindow(WId host) { host_ = host; }
    void setBackgroundColour(const QColor &colour);
    const QColor &backgroundColour() const { return background_; }

    // Where the window lies on the screen; an empty rectangle collapses it.
    void placeAt(const QRect &screenRect);
    const QRect &placement() const { return placement_; }
    // The pixels the window covers, in window coordinates.
    void setShape(const QRegion &shape);
    const QRegion &shape() const { return shape_; }
    // The window shows once it has a place and a shape.
    bool showing() const { return showing_; }

    // Raises the window above the others without taking the focus.
    void raiseWithoutFocus();

    // The key code handed to the host for this key press.
    static int forwardedKeyCode(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    virtual void paintContent(QPainter &painter) = 0;

private:
    void follow();

    WId host_ = 0;
    QColor background_;
    QRect placement_;
    QRegion shape_;
    bool showing_ = false;
};

}  // namespace vestra
