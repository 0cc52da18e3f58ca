#pragma once

#include "editors/ClipLibraryServices.h"

#include <QDialog>

class ClipGridView;
class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// TManageForm, the clip library manager: the clip types in a tree, the clips
// of the chosen type in a grid over the shared dataset, and the commands that
// keep both. The dataset's filter and current clip stay as they are when it closes.
class TManageForm : public QDialog {
    Q_OBJECT
public:
    TManageForm(ClipLibraryServices &services, QWidget *parent = nullptr);

    QToolButton *SB_Close = nullptr;
    QToolButton *SB_Add = nullptr;
    QToolButton *SB_AddMult = nullptr;
    QToolButton *SB_Delete = nullptr;
    QToolButton *SB_Edit = nullptr;
    QToolButton *SB_TypeOperate = nullptr;
    QTreeWidget *TV_ClipTypes = nullptr;
    ClipGridView *dxDBGridClip = nullptr;
    QMenu *PM_Type = nullptr;
    QAction *PM_AddType = nullptr;
    QAction *PM_DelType = nullptr;
    QAction *PM_EditType = nullptr;
    QAction *PM_SortType = nullptr;
    QMenu *PM_Clip = nullptr;
    QAction *PM_AddClip = nullptr;
    QAction *PM_AddMultClip = nullptr;
    QAction *PM_DelClip = nullptr;
    QAction *PM_EditClip = nullptr;

    // The selected type; empty for the root or no selection.
    QString selectedType() const;
    bool typeNodeSelected() const;

    void AddTypeClick();
    void DelTypeClick();
    void EditTypeClick();
    void SortTypeClick();
    void AddClipClick();
    void EditClipClick();
    void DelClipClick();
    void AddMultClick();

private:
    void rebuildTree(const QString &select);
    void TV_ClipTypesChange();
    void showTypeMenu(const QPoint &globalPos);
    void reportDatabaseError();

    ClipLibraryServices &services_;
    QTreeWidgetItem *root_ = nullptr;
};

// Opens the manager modally at the top left of the screen, as wide as the main window.
void ShowClipLibrary(ClipLibraryServices &services, QWidget *mainWindow);
