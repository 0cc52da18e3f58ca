#pragma once

class QString;
class QToolBar;
class QToolButton;
class QWidget;

// A window's tool bar of text buttons, named "ToolBar1".
QToolBar *MakeTextToolBar(QWidget *window);
// Adds a text button with the object name and caption.
QToolButton *AddToolButton(QToolBar *bar, const char *name, const QString &caption);
