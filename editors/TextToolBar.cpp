/*
 * Helpers for tool bars of text-only buttons. Each button is added as a widget, so the bar wraps
 * it in an action, and ShowToolButton shows or hides the button through that action.
 */
#include "editors/TextToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

QToolBar *MakeTextToolBar(QWidget *window)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QToolButton *AddToolButton(QToolBar *bar, const char *name, const QString &caption)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    bar->addWidget(button);
    return button;
}

void ShowToolButton(QToolButton *button, bool visible)
{
    // A widget placed in a tool bar is shown or hidden through its action; the button itself is
    // hidden directly only when no bar holds it.
    if (auto *bar = qobject_cast<QToolBar *>(button->parentWidget())) {
        for (QAction *action : bar->actions()) {
            if (bar->widgetForAction(action) == button) {
                action->setVisible(visible);
                return;
            }
        }
    }
    button->setVisible(visible);
}
