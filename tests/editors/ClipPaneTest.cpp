/*
 * Exercises the main window's clip pane against a real clip library: the type tabs and search
 * field filtering the grid, drops and the add icon filling channel 0's manual playlist, the clip
 * menu's commands in the main window and in the schedule designer, the rights those commands need,
 * and column widths on a 1280-wide screen. The fixture builds the library before the main window
 * is created, so the window opens on two types and five clips. Its helpers stand for the
 * operator's right click, menu choice and drag, and read back the dataset's rows and the manual
 * list.
 */
#include "app/MainFormFixture.h"
#include "editors/LibraryWindowsFixture.h"

#include "app/ClipPane.h"
#include "data/TDM.h"
#include "editors/ClipGridView.h"
#include "editors/ClipSearchField.h"
#include "editors/DesignForm.h"
#include "playout/PlayoutCore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {

class ClipPaneTest : public MainFormFixture {
protected:
    std::unique_ptr<TDM> dm;
    // Clip ids by name, as InsertClip returned them, -1 for an insert that failed; drop builds its
    // payload from them.
    std::map<QString, int> ids;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("prog"))));
        dm = std::make_unique<TDM>(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
        ASSERT_TRUE(dm->connected());
        // Two types, then five clips in the order a to e, so 新闻 holds a, c and d and 体育 holds b
        // and e.
        for (const char *type : {"新闻", "体育"})
            dm->ClipTypeCommand(0, QString::fromUtf8(type));
        dm->ClipTypes = dm->LoadClipTypes();
        const std::pair<const char *, const char *> clips[] = {
            {"a", "新闻"}, {"b", "体育"}, {"c", "新闻"}, {"d", "新闻"}, {"e", "体育"}};
        for (const auto &[name, type] : clips) {
            ClipRecord clip;
            clip.ClipName = QString::fromLatin1(name);
            clip.ClipType = QString::fromUtf8(type);
            clip.FileName = root.filePath(clip.ClipName + QStringLiteral(".mpg"));
            // An empty file is made at each clip's path, so each clip points at a file that
            // exists.
            QFile(clip.FileName).open(QIODevice::WriteOnly);
            clip.Duration = 30;
            ids[clip.ClipName] = dm->InsertClip(clip).value_or(-1);
        }
        dm->ClipBase().refresh();
        // dataModule is set before create, so the window is built on this library.
        dataModule = dm.get();
        create(oneMonitor());
        show();
    }

    // Names of the dataset's rows in their current order, under whatever type and search filter is
    // set.
    QStringList gridNames() const
    {
        QStringList names;
        for (int row = 0; row < dm->ClipBase().rowCount(); ++row)
            names << dm->ClipBase().clipAt(row).ClipName;
        return names;
    }

    // The right click of the operator on a grid, and the pop-up menu it opened.
    static QMenu *rightClick(QAbstractItemView *grid)
    {
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &event);
        // Returns whatever popup is open after the event, or null when the click opened none.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    static void choose(QMenu *menu, const char *item)
    {
        QAction *action = nullptr;
        for (QAction *a : menu->actions())
            action = a->objectName() == QLatin1String(item) ? a : action;
        ASSERT_NE(action, nullptr) << item;
        // The menu is hidden before its action runs, so no popup stays open while the action asks
        // questions or opens windows.
        menu->hide();
        action->trigger();
    }

    QStringList manual() const
    {
        QStringList names;
        for (const ManualEntry &entry : form->playout().channel(0).manual.rows())
            names << entry.ClipName;
        return names;
    }

    // Drops the clips on row of the channel's manual playlist (below the last row for -1).
    void drop(const QStringList &names, int row, const char *format = kClipIdsMimeType)
    {
        QTreeWidget *list = form->channelControls()[0].LV_Manual;
        QList<int> clipIds;
        for (const QString &name : names)
            clipIds << ids[name];
        std::unique_ptr<QMimeData> mime(ClipIdsToMime(clipIds));
        // For any other format the payload is replaced by one carrying only that format with the
        // bytes "1", so no clip ids go with it.
        if (QLatin1String(format) != QLatin1String(kClipIdsMimeType)) {
            mime = std::make_unique<QMimeData>();
            mime->setData(QString::fromLatin1(format), QByteArray("1"));
        }
        // For -1 the point is 2 pixels above the bottom of the viewport, below every row;
        // otherwise it is the centre of that row.
        const QPoint at = row < 0 ? QPoint(5, list->viewport()->height() - 2)
                                  : list->visualItemRect(list->topLevelItem(row)).center();
        // A drop goes to the widget that took the drag when it entered.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }

    // A right click on the clip grid, then a click on the item of the menu that opens.
    void chooseFromClipMenu(const char *item)
    {
        auto *grid = child<ClipGridView>("dxDBGridClip");
        const QPoint at(10, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &click);
        auto *menu = child<QMenu>("PM_ClipManage");
        ASSERT_TRUE(menu->isVisible());
        // The action is found by object name and clicked at its place in the menu, as the operator
        // would click it.
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // The menu is hidden if the click left it open, so each call starts from a closed menu.
        if (menu->isVisible())
            menu->hide();
    }
};

}  // namespace

TEST_F(ClipPaneTest, TypeTabsFilterTheGrid)
{
    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    auto *grid = child<ClipGridView>("dxDBGridClip");
    ASSERT_TRUE(grid);
    // Three tabs: all clips and the two types; tab 2 is 体育, with b and e.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(dm->ClipBase().typeFilter(), QStringLiteral("体育"));
    EXPECT_EQ(grid->model()->rowCount(), 2);
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(dm->ClipBase().filtered());
    EXPECT_EQ(grid->model()->rowCount(), 5);
}

TEST_F(ClipPaneTest, DroppedClipsGoAfterTheRowUnderThePointInGridOrder)
{
    form->resize(1200, 900);
    QCoreApplication::processEvents();
    // Traced: a into the empty list gives a; b below it gives a, b; c after row 0 gives a, c, b; d
    // and e after row 1, which is c, give a, c, d, e, b. The store then holds the same five rows.
    drop({"a"}, -1);                  // empty list
    drop({"b"}, -1);                  // below the last row
    drop({"c"}, 0);                   // on the first row
    drop({"d", "e"}, 1);              // several at once, on a middle row
    EXPECT_EQ(manual(), (QStringList{"a", "c", "d", "e", "b"}));
    EXPECT_EQ(dm->ManualListRows(0).value().size(), 5u);

    // Dropping a clip already in the list changes nothing and shows one message naming it.
    drop({"a"}, 0);                   // already there
    EXPECT_EQ(manual(), (QStringList{"a", "c", "d", "e", "b"}));
    EXPECT_EQ(messages.count(QStringLiteral("节目单里已经有这个节目：a")), 1);

    drop({"a"}, 0, "text/plain");     // not from a clip grid
    EXPECT_EQ(manual().size(), 5);
}

TEST_F(ClipPaneTest, AddIconAppendsTheCurrentClipAndMovesTheGridOn)
{
    auto *add = form->channelControls()[0].PanelDupMain->findChild<QAbstractButton *>(QStringLiteral("SB_AddIcon"));
    ASSERT_TRUE(add);
    // Row 2 is c; each click appends the current clip and moves the grid one row on, so three
    // clicks add c, d and e.
    dm->ClipBase().setCurrentRow(2);
    add->click();
    add->click();
    add->click();
    EXPECT_EQ(manual(), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(dm->ClipBase().currentRow(), 4);  // the last row stays current
    // On the last row the grid cannot move on, so a fourth click offers e again and is refused as
    // a duplicate.
    add->click();
    EXPECT_EQ(manual().size(), 3);
    EXPECT_EQ(messages.count(QStringLiteral("节目单里已经有这个节目：e")), 1);
}

TEST_F(ClipPaneTest, ClipMenuCommands)
{
    station.params.Popedom = 1;
    auto *pane = child<ClipPane>("PanelClips");
    ASSERT_TRUE(pane);
    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    // On the all-clips tab, adding several clips is refused with a message.
    pane->ID_AddMult->trigger();
    EXPECT_EQ(messages.count(QStringLiteral("请选择具体节目类型,不能在全部节目类型里面添加！")), 1);

    tabs->setCurrentIndex(2);  // 体育: b and e
    // Both clears ask the same question; answered false, the two rows stay, answered true, they
    // are removed.
    messages.answer = false;
    pane->ID_Clear->trigger();
    EXPECT_EQ(dm->ClipBase().rowCount(), 2);
    messages.answer = true;
    pane->ID_Clear->trigger();
    EXPECT_EQ(messages.count(QStringLiteral("是否要清空当前类型素节目？")), 2);
    EXPECT_EQ(dm->ClipBase().rowCount(), 0);
    tabs->setCurrentIndex(0);
    // Back on all clips only the 新闻 clips a, c and d remain.
    EXPECT_EQ(dm->ClipBase().rowCount(), 3);

    dm->ClipBase().setCurrentRow(0);
    // Deleting a on row 0 makes c, the next row, current.
    pane->ID_DelOne->trigger();
    EXPECT_EQ(dm->ClipBase().rowCount(), 2);
    EXPECT_EQ(dm->ClipBase().currentClip().ClipName, QStringLiteral("c"));
}

// An ordinary user plays clips but does not change the library: every item of
// the clip menu, and the double click that edits a clip, is refused with the
// message of the other editing windows, before anything is asked or opened.
TEST_F(ClipPaneTest, LibraryChangesNeedASuperUser)
{
    form->resize(1200, 900);
    QCoreApplication::processEvents();
    station.params.Popedom = 0;
    messages.shown.clear();  // what the start said
    int filesChosen = 0;
    // Counts every call to the file chooser; a refused command must not reach it.
    wiring->clipLibrary()->chooseFiles = [&](QWidget *, bool, const QString &) {
        ++filesChosen;
        return QStringList{root.filePath(QStringLiteral("a.mpg"))};
    };
    QStringList windowsOpened;  // what a refused command opened anyway; closed at once
    QTimer closer;
    closer.setInterval(5);
    // Every 5 ms any modal window is recorded by class and closed, so a refused command that still
    // opens one fails the test instead of blocking it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            windowsOpened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start();

    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    const char *items[] = {"ID_AddOne", "ID_DelOne", "ID_Edit", "ID_AddMult", "ID_Clear"};
    // Five menu items on two tabs give ten refusals; the double click on the first row adds the
    // eleventh.
    for (int tab : {0, 2}) {
        tabs->setCurrentIndex(tab);
        dm->ClipBase().setCurrentRow(0);
        for (const char *item : items)
            chooseFromClipMenu(item);
    }
    auto *grid = child<ClipGridView>("dxDBGridClip");
    // The point is the centre of the first row's cell in the grid column of source column 1.
    const QPoint onFirstRow = grid->visualRect(grid->model()->index(0, grid->columnsModel()->columnOf(1))).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onFirstRow);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, onFirstRow);

    const QString refused = QStringLiteral("用户权限不够,不能进行操作!");
    // Eleven messages, all of them the refusal: nothing was asked, no window opened, no file was
    // chosen and no clip was removed.
    EXPECT_EQ(messages.count(refused), 11);
    EXPECT_EQ(int(messages.shown.size()), 11) << "no question, no other warning";
    EXPECT_EQ(windowsOpened, QStringList());
    EXPECT_EQ(filesChosen, 0);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(dm->ClipBase().rowCount(), 5);

    // A super user clears the whole library from the first tab.
    station.params.Popedom = 1;
    messages.answer = true;
    chooseFromClipMenu("ID_Clear");
    EXPECT_EQ(messages.count(QStringLiteral("是否要清空当前类型素节目？")), 1);
    EXPECT_EQ(dm->ClipBase().rowCount(), 0);
}

TEST_F(ClipPaneTest, DesignersGridOpensTheMainWindowsClipMenuForItsOwnTabs)
{
    station.params.Popedom = 1;
    bool worked = false;
    // The zero-delay timer is expected to fire while the designer's modal window is open; if
    // another modal window is open instead, it is closed so the command returns, and the test
    // fails.
    QTimer::singleShot(0, [&] {
        auto *designer = qobject_cast<TDesignForm *>(QApplication::activeModalWidget());
        if (!designer) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            FAIL() << "the designer is not open";
        }
        // The guard closes the designer however the lambda ends, including an assertion's early
        // return, so runCommand can return.
        auto done = qScopeGuard([designer] { designer->SB_Close->click(); });

        QMenu *menu = rightClick(designer->dxDBGridClip);
        ASSERT_NE(menu, nullptr) << "a right click on the designer's grid opens the clip menu";
        // The menu's window has the designer as parent, and the messages below name the designer
        // as their parent too.
        EXPECT_EQ(menu->window()->parentWidget(), designer);
        choose(menu, "ID_AddMult");  // with the designer on all programs
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, QStringLiteral("请选择具体节目类型,不能在全部节目类型里面添加！"));
        EXPECT_EQ(messages.shown.back().parent, designer);

        designer->TabCtrlClipTypes->setCurrentIndex(2);  // 体育: b and e
        messages.answer = true;
        choose(rightClick(designer->dxDBGridClip), "ID_Clear");
        EXPECT_EQ(messages.shown.back().text, QStringLiteral("是否要清空当前类型素节目？"));
        EXPECT_EQ(messages.shown.back().parent, designer);
        EXPECT_EQ(dm->ClipBase().rowCount(), 0);
        worked = true;
    });
    form->runCommand(QStringLiteral("ID_SET_Schedule"));
    EXPECT_TRUE(worked);
    // With the filter removed, the main grid shows what is left after the designer's clear: the
    // two 体育 clips are gone.
    dm->ClipBase().setTypeFilter(QString());
    EXPECT_EQ(gridNames(), (QStringList{"a", "c", "d"}));

    // The main window's own grid still has its menu, for its own tabs.
    child<QTabBar>("TabCtrlClipTypes")->setCurrentIndex(1);  // 新闻
    messages.shown.clear();
    choose(rightClick(child<ClipGridView>("dxDBGridClip")), "ID_Clear");
    ASSERT_EQ(messages.shown.size(), 1u);
    // From the main window's menu, the question's parent is the main form, not the designer.
    EXPECT_EQ(messages.shown[0].parent, form.get());
    EXPECT_EQ(dm->ClipBase().rowCount(), 0);
}

TEST_F(ClipPaneTest, SearchFieldFiltersAsTheOperatorTypesWithinTheTypeTab)
{
    auto *search = child<ClipSearchField>("EditClipSearch");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->accessibleName(), QStringLiteral("EditClipSearch"));
    EXPECT_FALSE(search->placeholderText().isEmpty());
    search->setFocus();
    // Typing c leaves only c; Escape empties the field and shows all five.
    QTest::keyClicks(search, QStringLiteral("c"));
    EXPECT_EQ(gridNames(), QStringList{"c"});
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(gridNames(), (QStringList{"a", "b", "c", "d", "e"}));

    child<QTabBar>("TabCtrlClipTypes")->setCurrentIndex(2);  // 体育: b and e
    // With 体育 on, e leaves only e; moving to 新闻 keeps the search text, so nothing matches, and the
    // all-clips tab shows e again.
    QTest::keyClicks(search, QStringLiteral("e"));
    EXPECT_EQ(gridNames(), QStringList{"e"});
    child<QTabBar>("TabCtrlClipTypes")->setCurrentIndex(1);  // 新闻
    EXPECT_TRUE(gridNames().isEmpty());
    child<QTabBar>("TabCtrlClipTypes")->setCurrentIndex(0);
    EXPECT_EQ(gridNames(), QStringList{"e"});
    // The characters are appended to e, giving a text that no clip name holds, so the grid
    // empties.
    QTest::keyClicks(search, QStringLiteral("%_'\\"));
    EXPECT_TRUE(gridNames().isEmpty());
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(gridNames().size(), 5);
}

TEST_F(ClipPaneTest, ClipGridColumnsWidenOnAScreenExactly1280Wide)
{
    for (const int width : {1280, 1279}) {
        SCOPED_TRACE(width);
        // The form is rebuilt for each screen width; exactly 1280 gives the listed widths, and
        // 1279 gives other widths.
        form.reset();
        create(oneMonitor(width));
        auto *grid = child<ClipGridView>("dxDBGridClip");
        ASSERT_TRUE(grid);
        const std::pair<int, int> widths[] = {{ClipGridColumns::ClipNameColumn, 350},
                                              {ClipGridColumns::AuthorColumn, 180},
                                              {ClipGridColumns::ClipTypeColumn, 200}};
        for (const auto &[source, wide] : widths) {
            const int shown = grid->columnWidth(grid->columnsModel()->columnOf(source));
            if (width == 1280)
                EXPECT_EQ(shown, wide) << source;
            else
                EXPECT_NE(shown, wide) << source;
        }
    }
}
