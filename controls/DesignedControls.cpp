/*
 * Builds labels, radio groups and menu items with their design names set. A radio group's choice
 * is read and set by the position of its radio buttons among the group box's direct children.
 */
#include "controls/DesignedControls.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

QGroupBox *MakeRadioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items, bool horizontal)
{
    auto *group = Named(new QGroupBox(caption, parent), name);
    auto *layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, group);
    // Buttons are children of the group itself, so the direct-children search finds them in the
    // order they were added.
    for (const QString &item : items)
        layout->addWidget(new QRadioButton(item, group));
    return group;
}

int RadioGroupIndex(const QGroupBox *group)
{
    const auto items = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    return -1;
}

void SetRadioGroupIndex(QGroupBox *group, int index)
{
    const auto items = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i) {
        // With auto-exclusive off every button can be unchecked, so an index outside the items
        // clears them all; it is turned back on afterwards.
        items[i]->setAutoExclusive(false);
        items[i]->setChecked(i == index);
        items[i]->setAutoExclusive(true);
    }
}

QAction *MakeMenuItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}
