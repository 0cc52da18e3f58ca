// The schedule designer driven through its controls, as an operator would.
#include "playout/PlayoutFixture.h"

#include "controls/SpeedButtonsPanel.h"
#include "data/TDM.h"
#include "editors/ClipGridView.h"
#include "editors/ClipSearchField.h"
#include "editors/DesignForm.h"
#include "editors/EditModeForm.h"
#include "editors/ScheduleListView.h"
#include "controls/SelectCopyDateForm.h"
#include "platform/GbkText.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

struct Warning {
    QString caption;
    QString text;
};

}  // namespace

// Drives TDesignForm through its own controls over a station with two channels and four clips.
// Warnings raised by the form are recorded in order, and every dialog it opens is handed to
// `answer`.
class DesignFormTest : public PlayoutFixture {
protected:
    std::unique_ptr<TDM> dm;
    // Warnings are kept in the order they are raised, so warnings[n] in a test is the (n+1)-th
    // warning since SetUp.
    std::vector<Warning> warnings;
    // Set this before the click that opens a dialog. While it is empty, runDialog returns
    // Rejected, so an unexpected dialog is declined and never blocks the test.
    std::function<int(QDialog *)> answer;  // the operator's part in the designer's dialogs
    std::unique_ptr<TDesignForm> form;

    void SetUp() override
    {
        // The fixed clock decides the day the designer opens on and the first start time. For
        // example, a clip dropped into the empty schedule starts at 09:30:15, and the 1800-second
        // clip after it ends at 10:00:15.
        clock.set(QDateTime(QDate(2012, 2, 10), QTime(9, 30, 15)));
        makeStation(2);
        chooseLanguage("CHINESE_SIMPLIFIED");
        rec(0).Title = "一台";
        rec(1).Title = "二台";
        dm = std::make_unique<TDM>(root.filePath("ClipBaseM.dat"));
        ASSERT_TRUE(dm->connected());
        // Each new clip type must report 1. In the designer these two types follow the all-clips
        // tab, so index 1 is the one news clip and index 2 holds the films.
        ASSERT_EQ(dm->ClipTypeCommand(0, "新闻"), 1);
        ASSERT_EQ(dm->ClipTypeCommand(0, "电影"), 1);
        // The list of clip types is reloaded after the inserts, so the designer's tabs include
        // both new types.
        dm->ClipTypes = dm->LoadClipTypes();
        addClip("晚间新闻", "新闻", 1800);
        addClip("Alpha", "电影", 95);
        addClip("Zulu", "电影", 60);
        // This clip's file is not made through media(). The operator test expects a double click
        // on it to add no row and raise no warning.
        ClipRecord missing;
        missing.ClipName = "Missing";
        missing.ClipType = "电影";
        missing.FileName = root.filePath("media/none.mpg");
        missing.Duration = 10;
        ASSERT_TRUE(dm->InsertClip(missing));
        // The refresh lets the grid see all four clips; the first test expects four rows.
        ASSERT_TRUE(dm->ClipBase().refresh());
    }

    // Opening with WriteOnly truncates the file, so a later call replaces the Chinese choice made
    // in SetUp. The English test relies on this.
    void chooseLanguage(const QByteArray &name)
    {
        QDir().mkpath(station.paths.programDir + "Lang");
        QFile choice(station.paths.programDir + "Lang/Lang.ini");
        ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
        choice.write("[Default]\r\nLanguage=" + name + "\r\n");
    }

    // The frame count is 25 per second; for example, Alpha's 95 seconds become 2375 frames.
    void addClip(const QString &name, const QString &type, int seconds)
    {
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = type;
        clip.FileName = media(name + ".mpg");
        clip.Duration = seconds;
        clip.TotalFrame = seconds * 25;
        ASSERT_TRUE(dm->InsertClip(clip));
    }

    // Both lambdas capture this, so the fixture must outlive any form built from these services.
    ScheduleDesignerServices services()
    {
        ScheduleDesignerServices s;
        s.station = &station;
        s.clock = &clock;
        s.dataModule = dm.get();
        s.warning = [this](QWidget *, const QString &caption, const QString &text) { warnings.push_back({caption, text}); };
        s.runDialog = [this](QDialog *dialog) { return answer ? answer(dialog) : int(QDialog::Rejected); };
        return s;
    }

    void open()
    {
        // The form is shown and events are processed once, so rows and cell rectangles exist
        // before a test reads them.
        form = std::make_unique<TDesignForm>(services());
        form->resize(1200, 700);
        form->show();
        QCoreApplication::processEvents();
    }

    // This is the view column that columnsModel maps 1 to; clip names are compared against its
    // cells.
    int nameColumn() const { return form->dxDBGridClip->columnsModel()->columnOf(1); }

    // The grid model is scanned linearly. The result is -1 when the name is absent or filtered
    // out, and index(-1, …) then yields an invalid index.
    int gridRowOf(const QString &name) const
    {
        QAbstractItemModel *model = form->dxDBGridClip->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, nameColumn()).data().toString() == name)
                return r;
        }
        return -1;
    }

    // What a drag of the clip's grid row carries, dropped over a row of the list.
    void dropClip(const QString &name, int listRow)
    {
        QAbstractItemModel *model = form->dxDBGridClip->model();
        // The MIME data comes from the grid's own model, so the drop carries what a real drag of
        // that row would. mimeData returns a new object, which the unique_ptr owns.
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(gridRowOf(name), nameColumn())}));
        QTreeWidgetItem *item = form->LV_Schedule->topLevelItem(listRow);
        // When listRow has no item (an empty list or a row past the end), the drop lands at (5,
        // 200), below any row.
        const QPoint at = item ? form->LV_Schedule->visualItemRect(item).center() : QPoint(5, 200);
        // Enter, move and drop are sent synchronously in the order a real drag delivers them.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->LV_Schedule->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->LV_Schedule->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->LV_Schedule->viewport(), &drop);
    }

    void doubleClickGrid(const QString &name)
    {
        const QModelIndex index = form->dxDBGridClip->model()->index(gridRowOf(name), nameColumn());
        // The index is made current before the click and double click at the cell centre, matching
        // a real operator's double click.
        form->dxDBGridClip->setCurrentIndex(index);
        const QPoint at = form->dxDBGridClip->visualRect(index).center();
        QTest::mouseClick(form->dxDBGridClip->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->dxDBGridClip->viewport(), Qt::LeftButton, {}, at);
    }

    // This returns one column's text for each top-level row. As the tests show, the last row of a
    // day's list is its end row.
    QStringList listColumn(int column) const
    {
        QStringList cells;
        for (int r = 0; r < form->LV_Schedule->topLevelItemCount(); ++r)
            cells << form->LV_Schedule->topLevelItem(r)->text(column);
        return cells;
    }

    // Actions are found by objectName. A missing name yields null, so the tests that dereference
    // the result require the name to exist.
    QAction *item(QMenu *menu, const char *name) const { return menu->findChild<QAction *>(QString::fromLatin1(name)); }
};

TEST_F(DesignFormTest, OpensOnTodayOverTheMainWindowWithTheActiveChannel)
{
    QWidget main;
    main.setGeometry(10, 40, 1000, 700);
    bool checked = false;
    ScheduleDesignerServices s = services();
    // The designer is run through runDialog, so its opening state can be inspected here before the
    // dialog is rejected.
    s.runDialog = [&](QDialog *dialog) {
        auto *designer = qobject_cast<TDesignForm *>(dialog);
        // The window takes the main window's position and width; only its height differs from the
        // main window's 700.
        EXPECT_EQ(designer->geometry(), QRect(10, 40, 1000, 672));
        EXPECT_EQ(designer->TC_PlayerID->currentIndex(), 1);
        EXPECT_EQ(designer->windowTitle(), "节目单设计--[当前频道:二台] 节目单文件:2012-02-10.lst");
        EXPECT_EQ(designer->CB_Month->currentText(), "二月");
        // The day buttons are zero-based, so the 10th of February is index 9.
        EXPECT_EQ(designer->SBPanelDate->DownIndex(), 9);
        EXPECT_EQ(designer->TabCtrlClipTypes->tabText(0), "所有节目");
        EXPECT_EQ(designer->TabCtrlClipTypes->tabText(2), "电影");
        EXPECT_EQ(designer->TabCtrlClipTypes->currentIndex(), 0);
        EXPECT_EQ(designer->dxDBGridClip->model()->rowCount(), 4) << "all clips";
        ClipGridColumns *columns = designer->dxDBGridClip->columnsModel();
        EXPECT_EQ(columns->index(0, columns->columnOf(1)).data().toString(), "Alpha") << "sorted by name";
        EXPECT_EQ(columns->headerData(columns->columnOf(10), Qt::Horizontal, Qt::DisplayRole).toString(), "节目长度");
        EXPECT_EQ(designer->dxDBGridClip->toolTip(), "鼠标右键,进行节目管理操作");
        EXPECT_FALSE(designer->SB_CopyChannel->isHidden());
        EXPECT_EQ(designer->LV_Schedule->topLevelItemCount(), 1);
        EXPECT_EQ(designer->LV_Schedule->topLevelItem(0)->text(1), "结束");
        checked = true;
        return int(QDialog::Rejected);
    };
    // The function returns false because the dialog was rejected.
    EXPECT_FALSE(ShowScheduleDesigner(s, 1, &main));
    EXPECT_TRUE(checked);
}

TEST_F(DesignFormTest, OperatorBuildsSavesAndClosesTodaysSchedule)
{
    open();
    dropClip("晚间新闻", 0);
    EXPECT_EQ(listColumn(1), (QStringList{"晚间新闻", "结束"}));
    // The first row of an empty day gets a timed start at the clock's time, as column 6 shows.
    EXPECT_EQ(listColumn(2)[0], "☉定时播出");
    EXPECT_EQ(listColumn(6)[0], "09:30:15");
    doubleClickGrid("Alpha");
    doubleClickGrid("Missing");  // no media file: nothing, no message
    EXPECT_EQ(listColumn(1), (QStringList{"晚间新闻", "Alpha", "结束"}));
    // Alpha starts when the 1800-second news ends: 09:30:15 + 30:00 = 10:00:15.
    EXPECT_EQ(listColumn(3)[1], "10:00:15");
    EXPECT_TRUE(warnings.empty());

    // Row 1 becomes a timed start at 21:00:00 in the mode editor.
    answer = [](QDialog *dialog) {
        auto *editor = qobject_cast<TEditModeForm *>(dialog);
        EXPECT_EQ(editor->windowTitle(), "播出模式修改");
        EXPECT_EQ(editor->SBPanelMode->ButtonCount(), 2);
        // A row after the first offers two modes. It starts on index 1, in sequence, and button 0
        // switches it to the timed start.
        EXPECT_EQ(editor->SBPanelMode->DownIndex(), 1) << "in sequence";
        EXPECT_EQ(editor->LabelCurrentMode->text(), "顺播");
        editor->SBPanelMode->button(0)->click();
        EXPECT_EQ(editor->LabelCurrentMode->text(), "定时播出");
        editor->TB_Hour->setValue(21);
        editor->TB_Minute->setValue(0);
        editor->TB_Second->setValue(0);
        EXPECT_EQ(editor->DTP_Time->time(), QTime(21, 0, 0));
        editor->BtnOK->click();
        return editor->result();
    };
    // The row is selected before SB_Edit is clicked, and the mode editor opens through runDialog
    // with the `answer` set above.
    form->LV_Schedule->selectRow(1);
    form->SB_Edit->click();
    EXPECT_EQ(listColumn(2)[1], "☉定时播出");
    EXPECT_EQ(listColumn(3)[1], "21:00:00");

    // Row 0 offers only the timed start.
    answer = [](QDialog *dialog) {
        auto *editor = qobject_cast<TEditModeForm *>(dialog);
        EXPECT_EQ(editor->SBPanelMode->ButtonCount(), 1);
        // Row 0 can only be timed, and the editor starts on its fixed time of 09:30:15.
        EXPECT_EQ(editor->DTP_Time->time(), QTime(9, 30, 15)) << "the row's fixed time";
        return int(QDialog::Rejected);
    };
    form->LV_Schedule->selectRow(0);
    form->SB_Edit->click();

    form->SB_Save->click();
    EXPECT_EQ(form->LabelNotice->text(), "数据保存成功!");
    EXPECT_TRUE(form->LabelNotice->isVisible());
    EXPECT_EQ(form->SB_Close->text(), "确定");
    // Only channel 0, the channel shown, is flagged as saved.
    EXPECT_TRUE(core->channel(0).scheduleSaved);
    EXPECT_FALSE(core->channel(1).scheduleSaved);
    // The notice timer's interval is cut to 1 ms, so the notice hides within the 20 ms wait
    // instead of after its normal time.
    form->TimerNotice->setInterval(1);
    form->TimerNotice->start();
    QTest::qWait(20);
    EXPECT_FALSE(form->LabelNotice->isVisible()) << "the notice goes after its time";

    ProgramSchedule saved;
    ASSERT_TRUE(LoadProgramSchedule(saved, form->design().fileName()));
    // The list has three rows but the file holds two entries, so the end row is not stored.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].FixedTime, "21:00:00");

    // After a save, the close button's text changes and clicking it accepts the dialog.
    form->SB_Close->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(DesignFormTest, ClipTheScheduleFileCannotHoldIsRefusedWithItsCharacter)
{
    // The file name's encoding cannot hold this clip's name. The warning must name the first
    // character it refuses, with its code point, and no row is added.
    addClip("한국 뉴스", "新闻", 60);
    ASSERT_TRUE(dm->ClipBase().refresh());
    open();
    doubleClickGrid("한국 뉴스");
    EXPECT_EQ(listColumn(1), QStringList{"结束"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].caption, form->windowTitle());
    EXPECT_TRUE(warnings[0].text.contains("“한국 뉴스”: 한 (U+D55C)")) << warnings[0].text.toStdString();
}

TEST_F(DesignFormTest, ProtectedAndEndRowsStayPutAndDeleteTakesTheBlock)
{
    // Four rows are written, and the list shows five because of the end row. With the schedule
    // started and CurrentEntry 1, rows 0 and 1 are protected.
    writeProgram(0, {row("r0", 0, "08:00:00", "00:01:00", media("r0.mpg")), row("r1", 2, "", "00:01:00", media("r1.mpg")),
                     row("r2", 0, "09:00:00", "00:01:00", media("r2.mpg")), row("r3", 2, "", "00:01:00", media("r3.mpg"))});
    rec(0).ScheduleStarted = true;
    rec(0).CurrentEntry = 1;
    open();
    int dialogs = 0;
    // The counter must stay zero: neither Delete nor Edit may open a dialog for rows 0 and 1 or
    // for the end row, index 4.
    answer = [&dialogs](QDialog *) { return ++dialogs, int(QDialog::Rejected); };
    for (int r : {0, 1, 4}) {
        form->LV_Schedule->selectRow(r);
        form->SB_Delete->click();
        form->SB_Edit->click();
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(listColumn(1).size(), 5);
    dropClip("Alpha", 1);
    EXPECT_EQ(listColumn(1).size(), 5) << "nothing goes before the row on air";

    // Deleting r2 also removes r3, which has no fixed time of its own and follows it. The
    // selection then lands on index 2, the end row.
    form->LV_Schedule->selectRow(2);
    form->SB_Delete->click();
    EXPECT_EQ(listColumn(1), (QStringList{"r0", "r1", "结束"}));
    EXPECT_EQ(form->LV_Schedule->currentRowIndex(), 2);
}

TEST_F(DesignFormTest, DayThatDoesNotExistLeavesNothingToDropOn)
{
    open();
    // The day buttons are zero-based, so button 30 is day 31. February 2012 has 29 days, so no day
    // is selected and the list stays empty.
    form->SBPanelDate->button(30)->click();  // 31 February
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "日期错误，请重新选择！");
    EXPECT_EQ(warnings[0].caption, form->windowTitle());
    EXPECT_EQ(form->SBPanelDate->DownIndex(), -1);
    EXPECT_EQ(form->LV_Schedule->topLevelItemCount(), 0);
    dropClip("Alpha", 0);
    doubleClickGrid("Alpha");
    EXPECT_EQ(form->LV_Schedule->topLevelItemCount(), 0);

    form->CB_Month->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would. Index 2 is March, where day 31 exists and the list gets its end row.
    emit form->CB_Month->activated(2);  // March 31st
    EXPECT_EQ(form->LV_Schedule->topLevelItemCount(), 1);
    EXPECT_TRUE(form->windowTitle().endsWith("2012-03-31.lst"));
}

TEST_F(DesignFormTest, TypeTabsAndSearchFilterTheGrid)
{
    // A search left in the clip base by another window must be cleared when the designer opens.
    dm->ClipBase().setSearchText("left over from another window");
    open();
    EXPECT_TRUE(form->EditClipSearch->text().isEmpty()) << "the designer opens on all clips";
    form->TabCtrlClipTypes->setCurrentIndex(1);
    EXPECT_EQ(form->dxDBGridClip->model()->rowCount(), 1);
    form->TabCtrlClipTypes->setCurrentIndex(0);
    EXPECT_EQ(form->dxDBGridClip->model()->rowCount(), 4);

    form->activateWindow();
    form->EditClipSearch->setFocus();
    // The search matches "Zulu" from "ULU", so upper-case input finds a mixed-case name.
    QTest::keyClicks(form->EditClipSearch, "ULU");
    EXPECT_EQ(form->dxDBGridClip->model()->rowCount(), 1);
    EXPECT_EQ(gridRowOf("Zulu"), 0);
    // The search stays in force across tab changes, so the news tab shows no clip that matches it.
    form->TabCtrlClipTypes->setCurrentIndex(1);  // 新闻
    EXPECT_EQ(form->dxDBGridClip->model()->rowCount(), 0);
    form->TabCtrlClipTypes->setCurrentIndex(0);

    QTest::keyClick(form->EditClipSearch, Qt::Key_Escape);
    EXPECT_TRUE(form->EditClipSearch->text().isEmpty());
    EXPECT_EQ(form->dxDBGridClip->model()->rowCount(), 4);
    EXPECT_TRUE(form->isVisible()) << "Escape in a search empties it and leaves the designer open";
}

TEST_F(DesignFormTest, DayAndChannelCopyMenus)
{
    open();
    auto visible = [this] {
        // aboutToShow is emitted first so the menu's handler updates the action before its
        // visibility is read.
        emit form->PM_Date->aboutToShow();
        return item(form->PM_Date, "ID_CopyToMonth")->isVisible();
    };
    EXPECT_FALSE(visible()) << "nothing to copy";
    dropClip("Alpha", 0);
    EXPECT_TRUE(visible());
    form->SB_Save->click();

    answer = [](QDialog *dialog) {
        auto *dates = qobject_cast<TSelectCopyDateForm *>(dialog);
        EXPECT_EQ(dates->windowTitle(), "选择日期列表");
        EXPECT_EQ(dates->DTP_Date->date(), QDate(2012, 2, 10));
        // OK with an empty date list must not accept the dialog.
        dates->BtnOK->click();
        EXPECT_FALSE(dates->result() == QDialog::Accepted) << "no date listed yet";
        for (const QDate &d : {QDate(2012, 3, 1), QDate(2012, 3, 1), QDate(2012, 2, 29), QDate(2012, 4, 2)}) {
            dates->DTP_Date->setDate(d);
            dates->SB_AddDate->click();
        }
        // The duplicate 2012-03-01 is added only once, so four additions give three dates.
        // Double-clicking index 2 removes a date, and the file checks below show it was
        // 2012-04-02.
        EXPECT_EQ(dates->LB_Dates->count(), 3);
        emit dates->LB_Dates->itemDoubleClicked(dates->LB_Dates->item(2));
        EXPECT_EQ(dates->LB_Dates->count(), 2);
        dates->BtnOK->click();
        return dates->result();
    };
    item(form->PM_Date, "ID_CopyToDates")->trigger();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "拷贝数据成功！");
    // A date copy that succeeds reports with an empty caption.
    EXPECT_EQ(warnings[0].caption, "");
    const QString dir = QFileInfo(form->design().fileName()).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(dir + "/2012-03-01.lst"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/2012-02-29.lst"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/2012-04-02.lst"));

    // Both channels are listed. The channel shown is disabled, and copying to channel 2 writes
    // into the sibling directory "1".
    QList<QAction *> channels = form->ID_CopyToChannel->actions();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0]->text(), "一台");
    EXPECT_FALSE(channels[0]->isEnabled()) << "the shown channel";
    EXPECT_TRUE(channels[1]->isEnabled());
    EXPECT_FALSE(item(form->PM_Channel, "ID_CopyToAllChannels")->isEnabled());
    channels[1]->trigger();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].caption, "OK");
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(dir).absolutePath() + "/1/2012-03-01.lst"));

    // A copy that stops half-way says which files it wrote.
    ASSERT_TRUE(QDir().mkpath(dir + "/2012-02-20.lst"));
    item(form->PM_Date, "ID_CopyToMonth")->trigger();
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_TRUE(warnings[2].text.contains(dir + "/2012-02-20.lst"));
    EXPECT_TRUE(warnings[2].text.contains(dir + "/2012-02-21.lst"));
}

TEST_F(DesignFormTest, EveryControlHasAnAccessibleName)
{
    open();
    std::vector<QWidget *> windows{form.get()};
    // The mode editor and date dialog are built directly so their controls can be checked without
    // opening them from the designer.
    TEditModeForm editor(2, false, QTime(), clock);
    TSelectCopyDateForm dates(QDate(2012, 2, 10));
    windows.push_back(&editor);
    windows.push_back(&dates);
    for (QWidget *window : windows) {
        window->show();
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool dayOrModeButton = qobject_cast<TSpeedButtonsPanel *>(control->parentWidget()) != nullptr;
            // Controls without an object name are skipped, except the buttons inside a
            // TSpeedButtonsPanel (the day and mode buttons). Hidden controls and Qt's internal
            // "qt_" children are skipped too.
            if (control->objectName().isEmpty() && !dayOrModeButton)
                continue;
            if (!control->isVisibleTo(window) || control->objectName().startsWith("qt_"))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
                << window->objectName().toStdString() << " " << control->metaObject()->className() << " "
                << control->objectName().toStdString();
        }
    }
    // The grid's accessible name is its object name, while SB_Save's is its caption.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->dxDBGridClip)->text(QAccessible::Name), "dxDBGridClip");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->SB_Save)->text(QAccessible::Name), "保存修改");
}

// Under the English language file every text the three windows show is
// English, but for the station's own data (channel titles, clip types, file names).
TEST_F(DesignFormTest, EnglishLanguageFileCoversEveryText)
{
    const QString lang = station.paths.programDir + "Lang/";
    QDir().mkpath(lang);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(lang + "ENGLISH.ini");
    ASSERT_TRUE(QFile::copy(SHIPPED_ENGLISH, lang + "ENGLISH.ini"));
    chooseLanguage("ENGLISH");
    rec(0).Title = "One";
    rec(1).Title = "Two";

    auto chinese = [](const QString &text) {
        // Every character from U+2E80 upward counts, so any CJK text, and Hangul too, fails the
        // check.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    };
    auto check = [&](QWidget *window) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            QStringList texts{control->toolTip()};
            if (auto *label = qobject_cast<QLabel *>(control))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                texts << button->text();
            if (auto *combo = qobject_cast<QComboBox *>(control))
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
            if (auto *tree = qobject_cast<QTreeWidget *>(control))
                for (int i = 0; i < tree->columnCount(); ++i)
                    texts << tree->headerItem()->text(i);
            if (auto *grid = qobject_cast<QTableView *>(control))
                for (int i = 0; i < grid->model()->columnCount(); ++i)
                    texts << grid->model()->headerData(i, Qt::Horizontal).toString();
            // Only the first tab is checked; the other tabs are clip types, which are station
            // data.
            if (auto *tabs = qobject_cast<QTabBar *>(control); tabs && tabs->count() > 0)
                texts << tabs->tabText(0);
            if (auto *pages = qobject_cast<QTabWidget *>(control))
                for (int i = 0; i < pages->count(); ++i)
                    texts << pages->tabText(i);
            for (QAction *action : control->actions())
                texts << action->text();
            for (const QString &text : texts)
                EXPECT_FALSE(chinese(text)) << window->objectName().toStdString() << " " << control->objectName().toStdString()
                                            << ": " << text.toStdString();
        }
    };
    open();
    check(form.get());
    // The actions of the popup menus are checked one by one.
    for (QMenu *menu : {form->PM_Date, form->PM_Channel, form->ID_CopyToChannel}) {
        for (QAction *action : menu->actions())
            EXPECT_FALSE(chinese(action->text())) << action->objectName().toStdString();
    }

    // Each dialog opened below is checked and then rejected. Edit opens the mode editor, and the
    // date copy opens the date dialog.
    answer = [&](QDialog *dialog) {
        check(dialog);
        return int(QDialog::Rejected);
    };
    form->LV_Schedule->selectRow(0);
    dropClip("Alpha", 0);
    dropClip("Zulu", 1);
    form->LV_Schedule->selectRow(1);
    form->SB_Edit->click();
    form->SB_Save->click();
    item(form->PM_Date, "ID_CopyToDates")->trigger();
    form->LabelNotice->setText(QString());
    EXPECT_EQ(form->SB_Close->text(), "OK");

    QFile generated(lang + "ENGLISH.ini");
    generated.open(QIODevice::ReadOnly);
    // The bytes past the shipped file's size are the sections written during this run. They are
    // decoded from GBK and must hold no Chinese.
    EXPECT_FALSE(chinese(gbkToUnicode(generated.readAll().mid(QFileInfo(SHIPPED_ENGLISH).size()))))
        << "sections the shipped file lacks were generated";
}
