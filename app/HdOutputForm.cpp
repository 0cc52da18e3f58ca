/*
 * Sets up a frameless, black, cursorless top-level window with its own native handle, covering the
 * given monitor rectangle.
 */
#include "app/HdOutputForm.h"

THDMIForm::THDMIForm(const QRect &monitor, QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("THDMIForm"));
    setWindowTitle(QStringLiteral("视频输出窗口"));
    setAttribute(Qt::WA_NativeWindow);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCursor(Qt::BlankCursor);
    setGeometry(monitor);
}
