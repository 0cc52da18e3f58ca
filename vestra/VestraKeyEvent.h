#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

// The key presses the overlay windows hand to their host window. The event
// type is registered once per process under the name "WM_VESTRA_STR" and kept
// on the application object, so the library and its host find the same number
// whichever of them asks first. Interface thread only.
namespace vestra {

inline QEvent::Type keyEventType()
{
    constexpr const char *name = "WM_VESTRA_STR";
    static QEvent::Type known = QEvent::None;
    if (known != QEvent::None)
        return known;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return QEvent::None;
    bool ok = false;
    const int stored = app->property(name).toInt(&ok);
    if (ok && stored > 0) {
        known = QEvent::Type(stored);
    } else {
        known = QEvent::Type(QEvent::registerEventType());
        app->setProperty(name, int(known));
    }
    return known;
}

// A key pressed in an overlay window: the key code (Qt::Key) as the first
// parameter, 0 as the second. Alt+F4 arrives as key 0.
class KeyEvent final : public QEvent {
public:
    KeyEvent(QEvent::Type type, int key) : QEvent(type), wParam(key) {}

    const int wParam;
    const int lParam = 0;
};

// The key code of a forwarded key press, or -1 for any other event.
inline int forwardedKey(const QEvent *event)
{
    const QEvent::Type type = keyEventType();
    if (!event || type == QEvent::None || event->type() != type)
        return -1;
    return static_cast<const KeyEvent *>(event)->wParam;
}

}  // namespace vestra
