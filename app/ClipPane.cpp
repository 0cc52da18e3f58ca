/*
 * Runs the clip library pane: a search field and grid over the data module's clip base, a context
 * menu of clip commands, and the drop helpers that let other lists take dragged clips. popupFor
 * records which grid and tab bar opened the menu. owner() and selectedType() then make every
 * command use that window as the parent of its dialogs and take the clip type from its tabs. Each
 * command first asks mayEdit_, and database failures all go through reportDatabaseError.
 */
#include "app/ClipPane.h"
#include "i18n/LanguageTexts.h"

#include "data/TDM.h"
#include "editors/BulkAdd.h"
#include "editors/ClipGridView.h"
#include "editors/ClipLibraryServices.h"
#include "editors/ClipManageForm.h"
#include "editors/ClipSearchField.h"
#include "platform/OperatorMessages.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMenu>
#include <QSqlDatabase>
#include <QTabBar>
#include <QVBoxLayout>

#include <vector>

ClipPane::ClipPane(TDM &dm, ClipLibraryServices &library, QTabBar &types, std::function<QString()> caption,
                   std::function<bool()> mayEdit, QWidget *parent)
    : QWidget(parent), dm_(dm), library_(library), types_(types), caption_(std::move(caption)),
      mayEdit_(std::move(mayEdit))
{
    setObjectName(QStringLiteral("PanelClips"));
    EditClipSearch = new ClipSearchField(dm_.ClipBase(), this);
    dxDBGridClip = new ClipGridView(dm_.ClipBase(), ClipGridLayout::Pane, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditClipSearch);
    layout->addWidget(dxDBGridClip);

    PM_ClipManage = new QMenu(this);
    PM_ClipManage->setObjectName(QStringLiteral("PM_ClipManage"));
    // Creates a menu action, gives it an object name and connects it to the given member.
    auto item = [this](QAction *&action, const char *name, const QString &text, void (ClipPane::*run)()) {
        action = PM_ClipManage->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
    };
    item(ID_AddOne, "ID_AddOne", QStringLiteral("添加节目"), &ClipPane::ID_AddOneClick);
    item(ID_DelOne, "ID_DelOne", QStringLiteral("删除节目"), &ClipPane::ID_DelOneClick);
    item(ID_Edit, "ID_Edit", QStringLiteral("编辑节目"), &ClipPane::ID_EditClick);
    item(ID_AddMult, "ID_AddMult", QStringLiteral("批量多个节目"), &ClipPane::ID_AddMultClick);
    item(ID_Clear, "ID_Clear", QStringLiteral("清空节目"), &ClipPane::ID_ClearClick);

    // The pane's own grid opens the menu with its own tabs, which also resets the recorded target
    // to this pane.
    connect(dxDBGridClip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupFor(dxDBGridClip, &types_, dxDBGridClip->viewport()->mapToGlobal(at)); });
    // Activating a row opens the editor, the same as the Edit command.
    connect(dxDBGridClip, &ClipGridView::rowActivated, this, &ClipPane::ID_EditClick);
    connect(&types_, &QTabBar::currentChanged, this, &ClipPane::TabCtrlClipTypesChange);
}

void ClipPane::popupFor(QWidget *grid, QTabBar *types, const QPoint &globalPos)
{
    targetGrid_ = grid;
    targetTypes_ = types;
    // With no grid, or a grid in this pane's window, the shared menu is used directly.
    if (!grid || grid->window() == window()) {
        PM_ClipManage->popup(globalPos);
        return;
    }
    // A menu of the main window would be blocked behind another modal window: that window gets its own with the same commands.
    auto *menu = new QMenu(grid->window());
    menu->setObjectName(PM_ClipManage->objectName());
    // The actions are shared, so the copied menu runs the same slots. WA_DeleteOnClose frees the
    // copy once it closes, while the actions stay owned by PM_ClipManage.
    menu->addActions(PM_ClipManage->actions());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

QWidget *ClipPane::owner() const
{
    // QPointer turns null once the grid is destroyed, so a vanished target falls back to this
    // pane's window.
    return targetGrid_ ? targetGrid_->window() : window();
}

QString ClipPane::selectedType() const
{
    // The recorded tabs are used only while both the grid and the tab bar still exist.
    const QTabBar &types = targetGrid_ && targetTypes_ ? *targetTypes_ : types_;
    // Tab 0 stands for all types and gives an empty type; any later tab gives its own text.
    return types.currentIndex() > 0 ? types.tabText(types.currentIndex()) : QString();
}

void ClipPane::widenColumnsFor1280()
{
    // The widths are keyed by source column, and columnOf maps each one to the grid's column,
    // which may be in another position.
    const std::pair<int, int> widths[] = {{ClipGridColumns::ClipNameColumn, 350},
                                          {ClipGridColumns::AuthorColumn, 180},
                                          {ClipGridColumns::ClipTypeColumn, 200}};
    for (const auto &[source, width] : widths)
        dxDBGridClip->setColumnWidth(dxDBGridClip->columnsModel()->columnOf(source), width);
}

void ClipPane::TabCtrlClipTypesChange()
{
    if (!dm_.ClipBase().setTypeFilter(selectedType()))
        reportDatabaseError();
}

void ClipPane::stepToNextClip()
{
    TClipBase &clips = dm_.ClipBase();
    // This is a no-op on the last row and on an empty grid, where 0 < 0 fails.
    if (clips.currentRow() + 1 < clips.rowCount())
        clips.setCurrentRow(clips.currentRow() + 1);
}

void ClipPane::reportDatabaseError()
{
    // An unreachable library gets its own message, without any error text.
    if (dm_.lastRefusal() == LibraryRefusal::Unreachable) {
        library_.messages->warning(owner(), caption_(), LanguageText("LibraryUnreachable"));
        return;
    }
    // The data module's error comes first; the clip base's error is used when that one is empty.
    QString error = dm_.lastError();
    if (error.isEmpty())
        error = dm_.ClipBase().lastError();
    library_.messages->warning(owner(), caption_(), LanguageText("LibraryNotWritten").arg(error));
}

void ClipPane::ID_AddOneClick()
{
    if (!mayEdit_())
        return;
    // The grid is in ClipID order while clips are added, so a new clip shows at its end.
    TClipBase &clips = dm_.ClipBase();
    // exec blocks until the editor closes, so the ID order holds for the whole editing session and
    // is then restored.
    clips.setIdOrder(true);
    TClipManageForm editor(library_, ClipEditorState::Adding, selectedType(), owner());
    editor.exec();
    clips.setIdOrder(false);
}

void ClipPane::ID_EditClick()
{
    if (!mayEdit_())
        return;
    TClipBase &clips = dm_.ClipBase();
    // An empty grid or no current row opens nothing.
    if (clips.rowCount() == 0 || clips.currentRow() < 0)
        return;
    // The editor takes the current clip's own type, not the tab's type.
    TClipManageForm editor(library_, ClipEditorState::Editing, clips.currentClip().ClipType, owner());
    editor.exec();
}

void ClipPane::ID_DelOneClick()
{
    if (!mayEdit_())
        return;
    TClipBase &clips = dm_.ClipBase();
    if (clips.rowCount() == 0 || clips.currentClipId() < 0)
        return;
    if (!library_.messages->question(owner(), caption_(), LanguageText("DeleteCurrent")))
        return;
    // The row is remembered so the cursor stays near the deleted clip. For example, deleting row 4
    // of 5 leaves 4 rows, and min(4, 3) puts the cursor on row 3. The refresh and reselect also
    // run when the delete fails.
    const int row = clips.currentRow();
    if (!dm_.DeleteClip(clips.currentClipId()))
        reportDatabaseError();
    clips.refresh();
    clips.setCurrentRow(std::min(row, clips.rowCount() - 1));
}

void ClipPane::ID_ClearClick()
{
    if (!mayEdit_())
        return;
    TClipBase &clips = dm_.ClipBase();
    if (clips.rowCount() == 0)
        return;
    if (!library_.messages->question(owner(), caption_(), LanguageText("ClearClipType")))
        return;
    // Every clip the grid shows goes, or none does.
    std::vector<int> shown;
    // All IDs are read before any delete runs, so the loop never reads rows while they are being
    // removed.
    for (int row = 0; row < clips.rowCount(); ++row)
        shown.push_back(clips.clipAt(row).ClipID);
    QSqlDatabase db = dm_.connection();
    bool ok = db.transaction();
    for (std::size_t i = 0; ok && i < shown.size(); ++i)
        ok = shown[i] < 0 || dm_.DeleteClip(shown[i]);
    // The commit runs only if every delete succeeded; a failed commit is rolled back like a failed
    // delete.
    if (ok)
        ok = db.commit();
    if (!ok) {
        db.rollback();
        reportDatabaseError();
    }
    // The grid is refreshed on success and on failure alike.
    clips.refresh();
}

void ClipPane::ID_AddMultClick()
{
    if (!mayEdit_())
        return;
    QWidget *window = owner();
    const QString type = selectedType();
    // Bulk adding needs a concrete type, so the all-types tab (empty type) is refused with a
    // warning.
    if (type.isEmpty()) {
        library_.messages->warning(window, caption_(), LanguageText("ChooseClipType"));
        return;
    }
    // Without a file chooser the command does nothing.
    if (!library_.chooseFiles)
        return;
    const QStringList files = library_.chooseFiles(window, true, TDM::MediaFileFilter());
    if (files.isEmpty())
        return;
    TClipBase &clips = dm_.ClipBase();
    clips.setIdOrder(true);
    // Clips are added in ID order, the same as a single add, so new clips show at the end of the
    // grid.
    const BulkAddReport report = RunBulkAdd(window, dm_, library_.probe, PaneBulkAddRules(), type, files);
    clips.setIdOrder(false);
    // The summary is shown only when it has something to say.
    if (const QString summary = BulkAddSummary(report); !summary.isEmpty())
        library_.messages->information(window, caption_(), summary);
}

namespace {

// Takes drags that carry clips on the widget it watches, and nothing else.
class ClipDropFilter : public QObject {
public:
    ClipDropFilter(QObject *owner, std::function<void(const QList<int> &, const QPoint &)> dropped)
        : QObject(owner), dropped_(std::move(dropped))
    {
    }

protected:
    // DragEnter, DragMove and Drop are all consumed. A drag without clip IDs is ignored, so the
    // watched widget's own handling never sees foreign drags. All other events pass on untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QList<int> ids = ClipIdsFromMime(drop->mimeData());
            if (ids.isEmpty()) {
                drop->ignore();
                return true;
            }
            // A copy action: the clips stay in the grid they were dragged from.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (event->type() == QEvent::Drop)
                dropped_(ids, drop->position().toPoint());
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const QList<int> &, const QPoint &)> dropped_;
};

}  // namespace

void AcceptClipDropsOn(QWidget *target, std::function<void(const QList<int> &clipIds, const QPoint &at)> dropped)
{
    target->setAcceptDrops(true);
    // The filter is parented to the target, so it goes away with it.
    target->installEventFilter(new ClipDropFilter(target, std::move(dropped)));
}

void AcceptClipDrops(QAbstractItemView *list, std::function<void(const QList<int> &clipIds, int row)> dropped)
{
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    // Item views receive drag events on their viewport, and indexAt takes viewport coordinates, so
    // the filter is installed there. A drop below the last row gets -1.
    AcceptClipDropsOn(list->viewport(), [list, dropped = std::move(dropped)](const QList<int> &ids, const QPoint &at) {
        const QModelIndex index = list->indexAt(at);
        dropped(ids, index.isValid() ? index.row() : -1);
    });
}
