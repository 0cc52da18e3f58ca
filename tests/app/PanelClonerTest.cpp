/*
 * Checks CloneChannelPanel, which builds a fresh panel with the factory and places it under the
 * original's parent. It renames the panel and its named descendants with the first numeric suffix
 * that no widget in the window uses yet, and copies the tree's column widths from the original.
 */
#include "app/PanelCloner.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The factory's column width of 40 lets the test see that the clone takes the original's 99
// instead.
QWidget *buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel"));
    auto *list = new QTreeWidget(panel);
    list->setObjectName(QStringLiteral("List"));
    list->setColumnCount(2);
    list->setColumnWidth(1, 40);
    (new QLabel(panel))->setObjectName(QStringLiteral("Caption"));
    return panel;
}

}  // namespace

TEST(PanelCloner, ClonesTakeTheFirstFreeNumberedName)
{
    QWidget window;
    new QVBoxLayout(&window);
    QWidget *original = buildPanel();
    original->setParent(&window);
    original->findChild<QTreeWidget *>()->setColumnWidth(1, 99);
    // A control elsewhere in the window already holds the name the first clone would take.
    (new QLabel(&window))->setObjectName(QStringLiteral("List1"));

    QWidget *first = CloneChannelPanel(original, buildPanel);
    QWidget *second = CloneChannelPanel(original, buildPanel);

    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_EQ(first->objectName(), QStringLiteral("Panel1"));
    EXPECT_EQ(second->objectName(), QStringLiteral("Panel2"));
    EXPECT_EQ(first->findChild<QLabel *>()->objectName(), QStringLiteral("Caption1"));
    // List1 is already taken, so the first clone's list becomes List2 while its label still gets
    // Caption1. The suffix is chosen separately for each name.
    EXPECT_EQ(first->findChild<QTreeWidget *>()->objectName(), QStringLiteral("List2"));
    EXPECT_EQ(second->findChild<QTreeWidget *>()->objectName(), QStringLiteral("List3"));
    EXPECT_EQ(first->findChild<QTreeWidget *>()->columnWidth(1), 99) << "column widths carry over";
    // Qt's internal viewport keeps its own name rather than taking a suffix.
    EXPECT_NE(first->findChild<QTreeWidget *>()->viewport()->objectName(), QStringLiteral("qt_scrollarea_viewport1"));
}
