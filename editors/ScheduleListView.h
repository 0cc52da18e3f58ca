#pragma once

#include "data/ScheduleList.h"

#include <QTreeWidget>

// The designer's schedule list: read-only, whole rows, the program schedule
// columns, row colours by mode. Clips dragged from the clip grid are dropped
// over an existing row; the drop reports the clip and the row it lands on.
class ScheduleListView : public QTreeWidget {
    Q_OBJECT
public:
    // source: the only widget whose drags are taken.
    explicit ScheduleListView(QWidget *dragSource, QWidget *parent = nullptr);

    void showRows(const ProgramSchedule &rows);
    int currentRowIndex() const;
    void selectRow(int row);

signals:
    void clipsDropped(const QList<int> &clipIds, int row);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The row under a drop; -1 when the drag is not a clip of the grid or no row is there.
    int dropRow(QDropEvent *event) const;

    QWidget *dragSource_;
};
