/*
 * placeAt and setShape store their input and call follow, which alone moves, masks, shows or hides
 * the window. Painting fills the background and leaves the content to the subclass. Key presses
 * are posted to the host, and close requests are ignored.
 */
#include "OverlayWindow.h"

#include "VestraKeyEvent.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace vestra {

namespace {

bool shapesWindows()
{
    // Worked out on first use and kept, since the platform does not change while the application
    // runs.
    static const bool shapes = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                               QGuiApplication::platformName() != QLatin1String("minimal");
    return shapes;
}

}  // namespace

// The empty starting placement keeps the window hidden until placeAt gives it a size.
OverlayWindow::OverlayWindow(const QString &className, const QString &caption)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      background_(0x10, 0x00, 0x10),  // 0x100010
      placement_(-1000, -1000, 0, 0)
{
    setObjectName(className);
    setWindowTitle(caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void OverlayWindow::setBackgroundColour(const QColor &colour)
{
    background_ = colour;
    update();
}

void OverlayWindow::placeAt(const QRect &screenRect)
{
    placement_ = screenRect;
    follow();
}

void OverlayWindow::setShape(const QRegion &shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    follow();
}

void OverlayWindow::follow()
{
    // Only the part of the shape inside the window's own size counts, so a shape wholly outside it
    // hides the window.
    const QRegion visible = shape_ & QRect(QPoint(0, 0), placement_.size());
    const bool show = !placement_.isEmpty() && !visible.isEmpty();
    if (show) {
        // The geometry is set only when it differs, so a shape change alone neither moves nor
        // repaints the window.
        if (geometry() != placement_) {
            setGeometry(placement_);
            update();
        }
        // Platforms without a window system (tests) have no window shapes.
        if (shapesWindows())
            setMask(visible);
    }
    // showing_ remembers the last visibility that was set, so setVisible is called only on a
    // change.
    if (show != showing_) {
        showing_ = show;
        setVisible(show);
    }
}

void OverlayWindow::raiseWithoutFocus()
{
    if (showing_ && shapesWindows())
        raise();
}

int OverlayWindow::forwardedKeyCode(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt+F4 is forwarded as code 0 rather than as F4.
    if (key == Qt::Key_F4 && (modifiers & Qt::AltModifier))
        return 0;
    return key;
}

void OverlayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    paintContent(painter);
}

void OverlayWindow::keyPressEvent(QKeyEvent *event)
{
    // The press is accepted even when no host is found, so it never goes on to other widgets.
    event->accept();
    QWidget *host = host_ ? QWidget::find(host_) : nullptr;
    if (!host)
        return;
    QCoreApplication::postEvent(host, new KeyEvent(keyEventType(), forwardedKeyCode(event->key(), event->modifiers())));
}

void OverlayWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

}  // namespace vestra
