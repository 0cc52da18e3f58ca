#pragma once

class QString;
class QToolBar;
class QToolButton;
class QWidget;

// A window's tool bar of text buttons, named "ToolBar1".
QToolBar *MakeTextToolBar(QWidget *window);
// Adds a text button with the object name and caption.
QToolButton *AddToolButton(QToolBar *bar, const char *name, const QString &caption);
// Shows or hides a button of a tool bar (through the bar's action for it).
void ShowToolButton(QToolButton *button, bool visible);
