/*
 * Shows a program schedule in a read-only tree widget and turns clip drags into a clipsDropped
 * signal that names the row under the drop. showRows rebuilds every item from the schedule,
 * colours timed starts and relays yellow on green and the end row with its own background, then
 * restores the previous selection, clamped to the new row count. The three drag handlers share
 * dropRow. Entering only checks that the payload carries clip ids. Moving and dropping also
 * require that the source is the drag source widget, a direct child of it or absent, and that a
 * row lies under the cursor.
 */
#include "editors/ScheduleListView.h"

#include "data/RelaySource.h"
#include "data/ScheduleTime.h"
#include "editors/ClipGridView.h"

#include <QDropEvent>
#include <QHeaderView>

#include <algorithm>

namespace {

const QColor kListBackground(0x53, 0x53, 0x53);
const QColor kEndRowBackground(128, 64, 64);

// Columns shown: row number, then the schedule columns up to the file.
constexpr ScheduleEntry::Column kShownColumns[] = {
    ScheduleEntry::ColName,    ScheduleEntry::ColMode,      ScheduleEntry::ColStartTime, ScheduleEntry::ColDuration,
    ScheduleEntry::ColEndTime, ScheduleEntry::ColFixedTime, ScheduleEntry::ColFileName,
};

}  // namespace

ScheduleListView::ScheduleListView(QWidget *dragSource, QWidget *parent) : QTreeWidget(parent), dragSource_(dragSource)
{
    setObjectName(QStringLiteral("LV_Schedule"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place, and the list never starts a drag of its own; it only
    // receives drops.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    // Drops reach the viewport rather than the tree widget itself, so the viewport has to accept
    // them too.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setHeaderLabels({QStringLiteral("序号"), QStringLiteral("节目名称"), QStringLiteral("播出模式"), QStringLiteral("设定播出时间"),
                     QStringLiteral("媒体长度"), QStringLiteral("结束时间"), QStringLiteral("实际播出时间"),
                     QStringLiteral("播出文件")});
    // One width for each of the eight header labels; columnCount() comes from those labels, so a
    // new column needs an entry here as well.
    const int widths[] = {45, 170, 100, 120, 90, 90, 120, 250};
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, widths[c]);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kListBackground);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
}

void ScheduleListView::showRows(const ProgramSchedule &rows)
{
    // The selection is read before clear() destroys the items. For example, row 7 selected and a
    // new schedule of 5 rows gives selectRow(4); with nothing selected, nothing is selected
    // afterwards.
    const int keep = currentRowIndex();
    clear();
    QList<QTreeWidgetItem *> items;
    for (const ScheduleEntry &row : rows) {
        QStringList cells{QString::number(row.Row)};
        // A relay row keeps its source in FileName, so the file column shows it through
        // RelaySourceForDisplay instead of the raw text.
        const bool relay = ModeIndex(row.Mode) == ModeTimedRelay;
        for (const ScheduleEntry::Column column : kShownColumns)
            cells << (relay && column == ScheduleEntry::ColFileName ? RelaySourceForDisplay(row.FileName) : row.column(column));
        auto *item = new QTreeWidgetItem(cells);
        QColor text = Qt::white;
        QColor background = kListBackground;
        if (row.Mode == ScheduleModeWords()[ModeTimedStart] || relay) {
            text = Qt::yellow;
            background = Qt::darkGreen;
        } else if (row.isEndRow()) {
            background = kEndRowBackground;
        }
        for (int c = 0; c < columnCount(); ++c) {
            item->setForeground(c, text);
            item->setBackground(c, background);
        }
        items << item;
    }
    // The items are built first and then added in one call.
    addTopLevelItems(items);
    if (keep >= 0)
        selectRow(std::min(keep, topLevelItemCount() - 1));
}

int ScheduleListView::currentRowIndex() const
{
    QTreeWidgetItem *item = currentItem();
    // Being current is not enough: a current item that is not selected reads as -1.
    return item && item->isSelected() ? indexOfTopLevelItem(item) : -1;
}

void ScheduleListView::selectRow(int row)
{
    // topLevelItem gives null for any index out of range, including -1, so the call does nothing
    // on an empty list.
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

int ScheduleListView::dropRow(QDropEvent *event) const
{
    // A drag from another window of the station is refused; a drag that
    // carries clip rows but no source widget can only be a grid's.
    if (const QObject *source = event->source(); source && source != dragSource_ && source->parent() != dragSource_)
        return -1;
    if (ClipIdsFromMime(event->mimeData()).isEmpty())
        return -1;
    const QTreeWidgetItem *over = itemAt(event->position().toPoint());
    // itemAt gives null over the blank space below the last row, so a drop there is refused; the
    // end row is an item and takes drops.
    return over ? indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(over)) : -1;
}

void ScheduleListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the payload is checked here. The source and the position are judged in dragMoveEvent,
    // which can still refuse a drag that was accepted on entry.
    if (ClipIdsFromMime(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ScheduleListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropRow(event) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ScheduleListView::dropEvent(QDropEvent *event)
{
    const int row = dropRow(event);
    if (row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The ids are decoded again from the same mime data; the row is the index of the item the drop
    // landed on.
    emit clipsDropped(ClipIdsFromMime(event->mimeData()), row);
}
