#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ClipGridView;
class ClipSearchField;
class QAbstractItemView;
class OperatorMessages;
class QAction;
class QMenu;
class QTabBar;
struct ClipLibraryServices;
class TDM;

// The clip library part of the pane under the active channel page: the
// shared clip grid, filtered by the clip-type tabs and the search field, and
// its pop-up commands for keeping clips (add, delete, edit, bulk add, clear).
// The same commands serve the schedule designer's grid (popupFor).
class ClipPane : public QWidget {
    Q_OBJECT
public:
    // caption gives the main window's caption for questions and warnings;
    // mayEdit tells whether the logged-in user may change the library, and
    // tells the operator when not.
    ClipPane(TDM &dm, ClipLibraryServices &library, QTabBar &types, std::function<QString()> caption,
             std::function<bool()> mayEdit, QWidget *parent = nullptr);

    ClipSearchField *EditClipSearch = nullptr;
    ClipGridView *dxDBGridClip = nullptr;
    QMenu *PM_ClipManage = nullptr;
    QAction *ID_AddOne = nullptr;
    QAction *ID_DelOne = nullptr;
    QAction *ID_Edit = nullptr;
    QAction *ID_AddMult = nullptr;
    QAction *ID_Clear = nullptr;

    // The tabs' filter: all clips for tab 0, else the tab's type.
    void TabCtrlClipTypesChange();
    // Moves the grid one row on, as the down-arrow key does (it stays on the last row).
    void stepToNextClip();
    // Pops the clip menu over another window's grid; its commands then belong
    // to that window and take their type from its tabs.
    void popupFor(QWidget *grid, QTabBar *types, const QPoint &globalPos);
    // The grid's columns for a screen exactly 1280 pixels wide.
    void widenColumnsFor1280();

    void ID_AddOneClick();
    void ID_DelOneClick();
    void ID_EditClick();
    void ID_AddMultClick();
    void ID_ClearClick();

private:
    QString selectedType() const;
    // The window of the grid whose menu was opened last (this pane's when that one is gone).
    QWidget *owner() const;
    void reportDatabaseError();

    TDM &dm_;
    ClipLibraryServices &library_;
    QTabBar &types_;
    std::function<QString()> caption_;
    std::function<bool()> mayEdit_;
    QPointer<QWidget> targetGrid_;
    QPointer<QTabBar> targetTypes_;
};

// Lets the widget take clips dragged from a clip grid (and nothing else):
// dropped gets their identifiers, top to bottom, and the drop point.
void AcceptClipDropsOn(QWidget *target, std::function<void(const QList<int> &clipIds, const QPoint &at)> dropped);

// Lets the list take clips dragged from a clip grid (and nothing else):
// dropped gets their identifiers, top to bottom, and the row under the drop
// point (-1 when there is none).
void AcceptClipDrops(QAbstractItemView *list, std::function<void(const QList<int> &clipIds, int row)> dropped);
