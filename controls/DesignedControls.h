#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QObject;
class QWidget;

// Small helpers for windows built in code as a designer would lay them out.

// Gives the object its design name and returns it.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A label named `name` beside `buddy`, whose text names the buddy to screen readers.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy);

// A radio group: a group box holding one unnamed radio button per item.
QGroupBox *MakeRadioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                          bool horizontal = false);
// The checked item of a radio group, -1 for none; setting an index outside the items clears it.
int RadioGroupIndex(const QGroupBox *group);
void SetRadioGroupIndex(QGroupBox *group, int index);

// A menu item named `name` added to menu.
QAction *MakeMenuItem(QMenu *menu, const char *name, const QString &caption);
