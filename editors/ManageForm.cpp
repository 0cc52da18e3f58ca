/*
 * Library dialog with clip types in a tree on the left and the clip grid on the right, plus a
 * toolbar and two pop-up menus. The tree's current node sets the type filter of the shared
 * ClipBase model that the grid shows; the root node ("all types") passes an empty filter. Type
 * edits go through ClipTypeCommand, with codes 0 add, 1 delete, 2 rename and 3 sort. A negative
 * result is reported as a library error, a positive one also changes the in-memory ClipTypes list,
 * and 0 leaves it as it was. After each change the tree is rebuilt from that list. Clip add, edit,
 * delete and bulk add work on the grid's current row.
 */
#include "editors/ManageForm.h"
#include "i18n/LanguageTexts.h"

#include "controls/DesignedControls.h"
#include "data/TDM.h"
#include "editors/AccessibleNames.h"
#include "editors/BulkAdd.h"
#include "editors/ClipGridView.h"
#include "editors/ClipManageForm.h"
#include "editors/ClipTypeDialogs.h"
#include "editors/TextToolBar.h"
#include "i18n/Multilanguage.h"
#include "platform/OperatorMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

}  // namespace

TManageForm::TManageForm(ClipLibraryServices &services, QWidget *parent) : QDialog(parent), services_(services)
{
    setObjectName(QStringLiteral("TManageForm"));
    setWindowTitle(QStringLiteral("节目入库"));
    setModal(true);
    resize(900, 600);

    QToolBar *bar = MakeTextToolBar(this);
    SB_Close = AddToolButton(bar, "SB_Close", QStringLiteral("关闭(&X)"));
    SB_Add = AddToolButton(bar, "SB_Add", QStringLiteral("添加(&A)"));
    SB_AddMult = AddToolButton(bar, "SB_AddMult", QStringLiteral("批添加(&P)"));
    SB_Delete = AddToolButton(bar, "SB_Delete", QStringLiteral("删除(&D)"));
    SB_Edit = AddToolButton(bar, "SB_Edit", QStringLiteral("编辑(&E)"));

    TV_ClipTypes = new QTreeWidget(this);
    TV_ClipTypes->setObjectName(QStringLiteral("TV_ClipTypes"));
    TV_ClipTypes->setAccessibleName(QStringLiteral("TV_ClipTypes"));
    TV_ClipTypes->setHeaderLabels({QString()});
    TV_ClipTypes->setHeaderHidden(true);
    // Types form a single level under the root, which stays expanded and cannot be collapsed.
    TV_ClipTypes->setItemsExpandable(false);
    TV_ClipTypes->setRootIsDecorated(false);
    TV_ClipTypes->setExpandsOnDoubleClick(false);
    TV_ClipTypes->setContextMenuPolicy(Qt::CustomContextMenu);
    SB_TypeOperate = new QToolButton(this);
    SB_TypeOperate->setObjectName(QStringLiteral("SB_TypeOperate"));
    SB_TypeOperate->setText(QStringLiteral("类型操作▼(&T)"));
    SB_TypeOperate->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The grid shows the same ClipBase model whose type filter TV_ClipTypesChange sets.
    dxDBGridClip = new ClipGridView(services_.dm->ClipBase(), ClipGridLayout::Library, this);

    PM_Type = new QMenu(this);
    PM_Type->setObjectName(QStringLiteral("PM_Type"));
    PM_AddType = MakeMenuItem(PM_Type, "PM_AddType", QStringLiteral("添加类型"));
    PM_DelType = MakeMenuItem(PM_Type, "PM_DelType", QStringLiteral("删除类型"));
    PM_EditType = MakeMenuItem(PM_Type, "PM_EditType", QStringLiteral("修改类型"));
    PM_Type->addSeparator();
    PM_SortType = MakeMenuItem(PM_Type, "PM_SortType", QStringLiteral("类型排序"));
    PM_Clip = new QMenu(this);
    PM_Clip->setObjectName(QStringLiteral("PM_Clip"));
    PM_AddClip = MakeMenuItem(PM_Clip, "PM_AddClip", QStringLiteral("添加素材"));
    PM_AddMultClip = MakeMenuItem(PM_Clip, "PM_AddMultClip", QStringLiteral("批添加素材"));
    PM_DelClip = MakeMenuItem(PM_Clip, "PM_DelClip", QStringLiteral("删除素材"));
    PM_EditClip = MakeMenuItem(PM_Clip, "PM_EditClip", QStringLiteral("编辑素材"));

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("PanelTypes"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(SB_TypeOperate);
    leftLayout->addWidget(TV_ClipTypes, 1);
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->addWidget(left);
    split->addWidget(dxDBGridClip);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(split, 1);

    // With no program folder the language texts are not attached and the built-in Chinese captions
    // stay.
    if (!services_.programDir.isEmpty())
        AttachMultilanguage(this, services_.programDir);
    NameFieldsByTheirLabels(this);

    connect(SB_Close, &QToolButton::clicked, this, &QDialog::accept);
    connect(SB_Add, &QToolButton::clicked, this, &TManageForm::AddClipClick);
    connect(SB_AddMult, &QToolButton::clicked, this, &TManageForm::AddMultClick);
    connect(SB_Delete, &QToolButton::clicked, this, &TManageForm::DelClipClick);
    connect(SB_Edit, &QToolButton::clicked, this, &TManageForm::EditClipClick);
    connect(PM_AddType, &QAction::triggered, this, &TManageForm::AddTypeClick);
    connect(PM_DelType, &QAction::triggered, this, &TManageForm::DelTypeClick);
    connect(PM_EditType, &QAction::triggered, this, &TManageForm::EditTypeClick);
    connect(PM_SortType, &QAction::triggered, this, &TManageForm::SortTypeClick);
    connect(PM_AddClip, &QAction::triggered, this, &TManageForm::AddClipClick);
    connect(PM_AddMultClip, &QAction::triggered, this, &TManageForm::AddMultClick);
    connect(PM_DelClip, &QAction::triggered, this, &TManageForm::DelClipClick);
    connect(PM_EditClip, &QAction::triggered, this, &TManageForm::EditClipClick);
    // "删除类型" and "修改类型" are hidden while the root or nothing is selected; adding and sorting are
    // always offered.
    connect(PM_Type, &QMenu::aboutToShow, this, [this] {
        PM_DelType->setVisible(typeNodeSelected());
        PM_EditType->setVisible(typeNodeSelected());
    });
    connect(SB_TypeOperate, &QToolButton::clicked, this,
            [this] { showTypeMenu(SB_TypeOperate->mapToGlobal(QPoint(0, SB_TypeOperate->height()))); });
    connect(TV_ClipTypes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showTypeMenu(TV_ClipTypes->viewport()->mapToGlobal(at)); });
    // A double-click opens sorting only when there is at least one type.
    connect(TV_ClipTypes, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!services_.dm->ClipTypes.isEmpty())
            SortTypeClick();
    });
    connect(TV_ClipTypes, &QTreeWidget::currentItemChanged, this, &TManageForm::TV_ClipTypesChange);
    connect(dxDBGridClip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_Clip->popup(dxDBGridClip->viewport()->mapToGlobal(at)); });
    connect(dxDBGridClip, &ClipGridView::rowActivated, this, &TManageForm::EditClipClick);
    // Another station sharing the library changed its types.
    connect(services_.dm, &TDM::clipTypesChanged, this, [this] { rebuildTree(selectedType()); });

    // The first build selects the root, so the grid opens unfiltered.
    rebuildTree(QString());
}

void TManageForm::rebuildTree(const QString &select)
{
    // Blocking signals keeps clear() and setCurrentItem from firing currentItemChanged on a
    // half-built tree; the filter is set once, at the end.
    const QSignalBlocker quiet(TV_ClipTypes);
    TV_ClipTypes->clear();
    root_ = new QTreeWidgetItem(TV_ClipTypes, {LanguageText("AllClipTypes")});
    QTreeWidgetItem *selected = root_;
    for (const QString &type : services_.dm->ClipTypes) {
        auto *node = new QTreeWidgetItem(root_, {type});
        // When the list holds the same name twice, the first matching node is selected.
        if (!select.isEmpty() && type == select && selected == root_)
            selected = node;
    }
    TV_ClipTypes->expandAll();
    TV_ClipTypes->setCurrentItem(selected);
    TV_ClipTypesChange();
}

bool TManageForm::typeNodeSelected() const
{
    const QTreeWidgetItem *item = TV_ClipTypes->currentItem();
    // The root counts as no type, as does having no current item.
    return item && item != root_;
}

QString TManageForm::selectedType() const
{
    return typeNodeSelected() ? TV_ClipTypes->currentItem()->text(0) : QString();
}

void TManageForm::TV_ClipTypesChange()
{
    if (!TV_ClipTypes->currentItem())
        return;
    // For the root, selectedType is empty and the filter is set with an empty string. A false
    // result means the library could not be read.
    if (!services_.dm->ClipBase().setTypeFilter(selectedType()))
        reportDatabaseError();
}

void TManageForm::showTypeMenu(const QPoint &globalPos)
{
    PM_Type->popup(globalPos);
}

void TManageForm::reportDatabaseError()
{
    // An unreachable library gets its own message. Otherwise the text uses TDM's last error,
    // falling back to ClipBase's when TDM has none.
    if (services_.dm->lastRefusal() == LibraryRefusal::Unreachable) {
        services_.messages->warning(this, windowTitle(), LanguageText("LibraryUnreachable"));
        return;
    }
    QString error = services_.dm->lastError();
    if (error.isEmpty())
        error = services_.dm->ClipBase().lastError();
    services_.messages->warning(this, windowTitle(), LanguageText("LibraryNotWritten").arg(error));
}

void TManageForm::AddTypeClick()
{
    TClipEditForm dialog(services_.programDir, this);
    const QString type = dialog.ask(LanguageText("ClipTypeAddCaption"), LanguageText("ClipTypeAddPrompt"), QString());
    // An empty answer, whether from a cancel or an empty entry, does nothing.
    if (type.isEmpty())
        return;
    if (const QString problem = ClipTypeNameProblem(type); !problem.isEmpty()) {
        services_.messages->warning(this, windowTitle(), problem);
        return;
    }
    // A result of 0 adds nothing and leaves the list and the tree as they are.
    const int added = services_.dm->ClipTypeCommand(0, type);
    if (added < 0) {
        reportDatabaseError();
        return;
    }
    if (added > 0) {
        services_.dm->ClipTypes << type;
        const QString keep = selectedType();
        rebuildTree(keep);
    }
}

void TManageForm::DelTypeClick()
{
    // The last remaining type cannot be deleted; the click is ignored.
    if (!typeNodeSelected() || services_.dm->ClipTypes.size() <= 1)
        return;
    if (!services_.messages->question(this, windowTitle(), LanguageText("DeleteCurrent")))
        return;
    const QString type = selectedType();
    const int deleted = services_.dm->ClipTypeCommand(1, type);
    if (deleted < 0) {
        reportDatabaseError();
        return;
    }
    if (deleted > 0) {
        // Every row of that name went, so every entry of it goes.
        services_.dm->ClipTypes.removeAll(type);
        rebuildTree(QString());
    }
}

void TManageForm::EditTypeClick()
{
    if (!typeNodeSelected())
        return;
    const QString old = selectedType();
    TClipEditForm dialog(services_.programDir, this);
    const QString renamed = dialog.ask(LanguageText("ClipTypeEditCaption"), LanguageText("ClipTypeEditPrompt"), old);
    if (renamed.isEmpty())
        return;
    if (const QString problem = ClipTypeNameProblem(renamed); !problem.isEmpty()) {
        services_.messages->warning(this, windowTitle(), problem);
        return;
    }
    const int changed = services_.dm->ClipTypeCommand(2, old, renamed);
    if (changed < 0) {
        reportDatabaseError();
        return;
    }
    if (changed > 0) {
        // Every entry equal to the old name is renamed, duplicates included.
        for (QString &type : services_.dm->ClipTypes) {
            if (type == old)
                type = renamed;
        }
        rebuildTree(renamed);
    }
}

void TManageForm::SortTypeClick()
{
    TDM &dm = *services_.dm;
    if (dm.ClipTypes.isEmpty())
        return;
    TClipSortForm dialog(dm.ClipTypes, services_.programDir, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList wanted = dialog.types();
    // The command's result is not used. Instead the types are reloaded, and an order that differs
    // from the one asked for is reported. The tree is rebuilt from whatever the library now holds.
    dm.ClipTypeCommand(3, wanted.join(QLatin1Char('\n')));
    dm.ClipTypes = dm.LoadClipTypes();
    if (dm.ClipTypes != wanted)
        reportDatabaseError();
    rebuildTree(QString());
}

void TManageForm::AddClipClick()
{
    // Adding is allowed with the root selected, in which case the editor gets an empty type.
    if (!TV_ClipTypes->currentItem())
        return;
    TClipManageForm editor(services_, ClipEditorState::Adding, selectedType(), this);
    editor.exec();
}

void TManageForm::EditClipClick()
{
    TClipBase &clips = services_.dm->ClipBase();
    // Editing needs a current clip, and the editor receives that clip's own type rather than the
    // tree's.
    if (!TV_ClipTypes->currentItem() || clips.rowCount() == 0 || clips.currentRow() < 0)
        return;
    TClipManageForm editor(services_, ClipEditorState::Editing, clips.currentClip().ClipType, this);
    editor.exec();
}

void TManageForm::DelClipClick()
{
    TClipBase &clips = services_.dm->ClipBase();
    if (clips.rowCount() == 0 || clips.currentClipId() < 0)
        return;
    if (!services_.messages->question(this, windowTitle(), LanguageText("DeleteCurrent")))
        return;
    // The row is remembered so the cursor stays in place after the refresh. Deleting row 4 of 5
    // leaves 4 rows, and min(4, 3) puts the cursor on row 3; deleting the only row gives -1.
    const int row = clips.currentRow();
    if (!services_.dm->DeleteClip(clips.currentClipId())) {
        reportDatabaseError();
        return;
    }
    clips.refresh();
    clips.setCurrentRow(std::min(row, clips.rowCount() - 1));
}

void TManageForm::AddMultClick()
{
    // Bulk adding needs a real type, since every file gets the selected type.
    if (!typeNodeSelected()) {
        services_.messages->warning(this, windowTitle(),
                                    LanguageText("ChooseTypeInTree"));
        return;
    }
    if (!services_.chooseFiles)
        return;
    const QStringList files = services_.chooseFiles(this, true, TDM::MediaFileFilter());
    if (files.isEmpty())
        return;
    const BulkAddReport report =
        RunBulkAdd(this, *services_.dm, services_.probe, ManagerBulkAddRules(), selectedType(), files);
    // The summary is shown only when it has text.
    if (const QString summary = BulkAddSummary(report); !summary.isEmpty())
        services_.messages->information(this, windowTitle(), summary);
}

void ShowClipLibrary(ClipLibraryServices &services, QWidget *mainWindow)
{
    TManageForm form(services, mainWindow);
    // The form sits 50 pixels from the top, 8 pixels narrower than the main window but at least
    // 400 wide, and 682 high. For example, a main window 1024 wide gives a width of 1016.
    if (mainWindow)
        form.setGeometry(0, 50, std::max(mainWindow->width() - 8, 400), 682);
    form.exec();
}
