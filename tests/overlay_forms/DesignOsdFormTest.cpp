// The overlay schedule designer and its entry editor, driven through their controls.
#include "OverlayFormsFixture.h"

#include "controls/SpeedButtonsPanel.h"
#include "data/ScheduleFiles.h"
#include "overlay/DesignOsdForm.h"
#include "overlay/EditOsdForm.h"
#include "overlay/OsdSetPanel.h"
#include "overlay/OsdTextList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

// Opens the designer with a fixed clock, and replaces its entry dialog with a queue of answers.
class DesignOsdFormTest : public OverlayFormsFixture {
protected:
    // A fixed moment, so the designer opens on a known day and its window title names a known day
    // file.
    QDateTime now{QDate(2013, 5, 15), QTime(10, 20, 30)};
    std::unique_ptr<TDesignOsdForm> designer;
    std::vector<OsdEntryDraft> toEnter;  // what the entry editor answers, in turn

    void openDesigner(int channel = 0)
    {
        OsdDesignContext context;
        context.station = &station;
        context.messages = &messages;
        context.now = [this] { return now; };
        context.currentChannel = channel;
        designer = std::make_unique<TDesignOsdForm>(context);
        // Each call takes the draft at the front of toEnter, and an empty queue answers as a
        // cancelled dialog.
        designer->editEntry = [this](QWidget *, bool, const OsdEntryDraft &) -> std::optional<OsdEntryDraft> {
            if (toEnter.empty())
                return std::nullopt;
            OsdEntryDraft d = toEnter.front();
            toEnter.erase(toEnter.begin());
            return d;
        };
    }

    // Returns column c of the schedule list in row order.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < designer->LV_ScheduleOSD->topLevelItemCount(); ++i)
            texts << designer->LV_ScheduleOSD->topLevelItem(i)->text(c);
        return texts;
    }

    TEditOsdForm::Context editorContext()
    {
        // The editor's "now" is fixed at 07:08:09, which the now button is expected to copy into
        // the time picker.
        return {station.osdIniPath, prog(), &messages, false, [] { return QTime(7, 8, 9); }};
    }
};

TEST_F(DesignOsdFormTest, StartsOnTodayAndRefusesDaysThatDoNotExist)
{
    openDesigner(1);
    // The designer opens on the tab of the channel it was given.
    EXPECT_EQ(designer->TC_PlayerID->currentIndex(), 1);
    EXPECT_EQ(designer->TC_PlayerID->tabText(1), QStringLiteral("West"));
    // The month and day indices are zero-based.
    EXPECT_EQ(designer->CBMonth->currentIndex(), 4);
    EXPECT_EQ(designer->SBPanelDate->DownIndex(), 14);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("字幕单设计--[当前频道:West] 字幕单文件:2013-05-15.osd"));
    // The copy-to-channel button is shown because the station has two channels.
    EXPECT_FALSE(designer->SB_CopyChannel->isHidden()) << "two channels";

    toEnter = {{QTime(9, 0, 0), false, 30, false, "left unsaved"}};
    designer->SB_AddOSD->click();
    ASSERT_EQ(column(5), QStringList{"left unsaved"});
    designer->SBPanelDate->setDownIndex(29);
    // Choosing a day that does not exist shows a message captioned with the window title. The day
    // is deselected to -1 and the unsaved entry is dropped from the list.
    designer->CBMonth->setCurrentIndex(1);  // the 30th of February
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("日期错误，请重新选择！"));
    EXPECT_EQ(messages.shown.back().caption, designer->windowTitle());
    EXPECT_EQ(designer->SBPanelDate->DownIndex(), -1);
    EXPECT_EQ(designer->LV_ScheduleOSD->topLevelItemCount(), 0);
}

TEST_F(DesignOsdFormTest, AddEditDeleteAndSaveReachTheFileAndTheEngine)
{
    openDesigner(0);
    toEnter = {{QTime(9, 0, 0), false, 30, false, "first"},
               {QTime(9, 5, 0), true, 3, false, "second"},
               {QTime(9, 10, 0), false, 45, true, bitmap("ad.bmp", 10, 10)}};
    for (int i = 0; i < 3; ++i)
        designer->SB_AddOSD->click();
    // The columns are: row number, start time, mode, seconds (0 in count mode), passes (0 in time
    // mode), content and picture flag.
    EXPECT_EQ(column(0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(column(1), (QStringList{"09:00:00", "09:05:00", "09:10:00"}));
    EXPECT_EQ(column(2), (QStringList{kOsdTimeMode, kOsdCountMode, kOsdTimeMode}));
    EXPECT_EQ(column(3), (QStringList{"30", "0", "45"}));
    EXPECT_EQ(column(4), (QStringList{"0", "3", "0"}));
    EXPECT_EQ(column(6), (QStringList{"0", "0", "1"}));

    // Editing the count-mode entry hands the editor its passes.
    OsdEntryDraft handed;
    // This replacement hook captures the draft the designer hands over and returns it with new
    // content.
    designer->editEntry = [&](QWidget *, bool editing, const OsdEntryDraft &draft) -> std::optional<OsdEntryDraft> {
        EXPECT_TRUE(editing);
        handed = draft;
        OsdEntryDraft changed = draft;
        changed.content = QStringLiteral("second, edited");
        return changed;
    };
    designer->LV_ScheduleOSD->setCurrentItem(designer->LV_ScheduleOSD->topLevelItem(1));
    designer->SB_EditOSD->click();
    EXPECT_TRUE(handed.countMode);
    EXPECT_EQ(handed.value, 3);
    EXPECT_EQ(column(5)[1], QStringLiteral("second, edited"));

    designer->LV_ScheduleOSD->setCurrentItem(designer->LV_ScheduleOSD->topLevelItem(0));
    messages.answer = false;
    designer->SB_ClsOSD->click();
    // A "no" answer to the delete prompt leaves the list as it was.
    EXPECT_EQ(designer->LV_ScheduleOSD->topLevelItemCount(), 3) << "the operator said no";
    messages.answer = true;
    designer->SB_ClsOSD->click();
    EXPECT_EQ(messages.count(QStringLiteral("是否要删除当前数据？")), 2);
    // After the deletion the remaining rows are numbered again from 0.
    EXPECT_EQ(column(0), (QStringList{"0", "1"}));

    // Saving writes the day file, reports success, relabels the close button and marks the
    // engine's schedule as saved. The file then reads back equal to the rows held in memory.
    designer->SB_SaveOSD->click();
    EXPECT_EQ(designer->LabelSave->text(), QStringLiteral("数据保存成功!"));
    EXPECT_EQ(designer->SB_Close->text(), QStringLiteral("确定"));
    EXPECT_TRUE(core->channel(0).overlayScheduleSaved);
    OsdSchedule saved;
    ASSERT_TRUE(LoadOsdSchedule(saved, designer->design().fileName()));
    EXPECT_EQ(saved, designer->design().rows());
    designer->SB_Close->click();
    EXPECT_EQ(designer->result(), QDialog::Accepted);
}

TEST_F(DesignOsdFormTest, CopyMenusFollowTheListAndTheChannel)
{
    openDesigner(0);
    // Button 14 is the zero-based index of the day the designer opened on.
    QMenu *dayMenu = designer->SBPanelDate->buttonPopupMenu(14);
    ASSERT_EQ(dayMenu, designer->PM_Date) << "the pressed day button carries the date copy menu";
    // The menu updates its items in aboutToShow, so the test emits that signal by hand.
    emit dayMenu->aboutToShow();
    for (QAction *item : dayMenu->actions())
        EXPECT_FALSE(item->isVisible()) << "nothing to copy yet";

    toEnter = {{QTime(9, 0, 0), false, 30, false, "copied"}};
    designer->SB_AddOSD->click();
    designer->SB_SaveOSD->click();
    emit dayMenu->aboutToShow();
    EXPECT_TRUE(designer->findChild<QAction *>("PM_CopyToMonth")->isVisible());

    // The date picker dialog is replaced by a hook that returns one date.
    designer->pickDates = [](QWidget *) { return std::optional<QStringList>(QStringList{"2013-06-01"}); };
    designer->findChild<QAction *>("PM_CopyToDates")->trigger();
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("拷贝数据成功！"));
    EXPECT_EQ(messages.shown.back().caption, QStringLiteral("选择日期列表"));
    EXPECT_TRUE(QFile::exists(designer->design().dayFile(0, 6, 1)));

    QMenu *others = designer->findChild<QMenu *>("PM_CopyToChannel");
    ASSERT_NE(others, nullptr);
    emit others->aboutToShow();
    // Copying to the channel the designer is on is disabled, and the copy-to-all action is
    // expected to be disabled too.
    EXPECT_FALSE(others->actions()[0]->isEnabled()) << "not to the channel itself";
    EXPECT_TRUE(others->actions()[1]->isEnabled());
    EXPECT_FALSE(designer->findChild<QAction *>("PM_CopyToAllChannels")->isEnabled());
    others->actions()[1]->trigger();
    EXPECT_TRUE(QFile::exists(designer->design().dayFile(1, 6, 1)));
    // After copying to a channel, the message is captioned with the window title.
    EXPECT_EQ(messages.shown.back().caption, designer->windowTitle());
}

TEST_F(DesignOsdFormTest, EditorKeepsItsControlsInStep)
{
    // The editor opens on a time-mode text draft of 30 seconds.
    TEditOsdForm editor(editorContext(), false, {QTime(10, 20, 30), false, 30, false, {}});
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("添加字幕"));
    EXPECT_EQ(editor.TB_HH->value(), 10);
    editor.TB_MM->setValue(45);
    // The hour, minute and second spinners and the time picker follow each other both ways.
    EXPECT_EQ(editor.TimePickerStart->time(), QTime(10, 45, 30));
    editor.TimePickerStart->setTime(QTime(23, 1, 2));
    EXPECT_EQ(editor.TB_SS->value(), 2);
    editor.SB_DSBCNow->click();
    EXPECT_EQ(editor.TimePickerStart->time(), QTime(7, 8, 9));

    EXPECT_EQ(editor.LabelPos->text(), QStringLiteral("30(s)"));
    editor.SpinEditStep->setValue(500);
    EXPECT_EQ(editor.TB_Step->value(), 500);
    // The second type button switches to a picture, which hides the text box and shows the file
    // name field.
    editor.RG_TI->findChildren<QRadioButton *>()[1]->click();
    EXPECT_TRUE(editor.CBContent->isHidden());
    EXPECT_FALSE(editor.EditFileName->isHidden());

    editor.RG_PlayMode->findChildren<QRadioButton *>()[1]->click();
    // Count mode clamps the value to 100 and shows it without the seconds unit. It forces text
    // type, disables the type buttons and swaps the duration label for the count label.
    EXPECT_EQ(editor.SpinEditStep->value(), 100) << "count mode limits the value";
    EXPECT_EQ(editor.LabelPos->text(), QStringLiteral("100"));
    EXPECT_EQ(RadioGroupIndex(editor.RG_TI), 0) << "count mode is for texts";
    EXPECT_FALSE(editor.RG_TI->isEnabled());
    EXPECT_TRUE(editor.EditFileName->isHidden());
    EXPECT_FALSE(editor.LabelCount->isHidden());
    EXPECT_TRUE(editor.LabelDuration->isHidden());
}

TEST_F(DesignOsdFormTest, EditorConfirmsOnlyWhatItCanShow)
{
    TEditOsdForm editor(editorContext(), true, {QTime(9, 0, 0), false, 30, false, {}});
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("编辑字幕"));
    // Text made only of spaces counts as empty.
    editor.CBContent->setEditText(QStringLiteral("   "));
    editor.BtnOK->click();
    EXPECT_NE(editor.result(), QDialog::Accepted) << "an empty text keeps the editor open";

    editor.RG_TI->findChildren<QRadioButton *>()[1]->click();
    // The picture dialog is replaced by a hook that checks the starting folder and returns a file
    // that does not exist.
    editor.pickPicture = [&](QWidget *, const QString &folder) {
        EXPECT_EQ(folder, prog() + "Image/");
        return prog() + "missing.bmp";
    };
    editor.SB_FileName->click();
    editor.BtnOK->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown.size(), 1u) << "a missing picture is refused with a message";

    // A text GBK cannot hold would be saved with '?' marks: refused, naming the character.
    editor.RG_TI->findChildren<QRadioButton *>()[0]->click();
    // Korean text cannot be held in GBK.
    editor.CBContent->setEditText(QStringLiteral("오늘의 뉴스"));
    editor.BtnOK->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("오 (U+C624)"))) << messages.shown[1].text.toStdString();
    EXPECT_TRUE(LoadOsdTextList(station.osdIniPath).isEmpty()) << "nor does it join the list file";

    // The surrounding spaces are trimmed before the text is accepted and added to the list file.
    editor.CBContent->setEditText(QStringLiteral(" 新的字幕 "));
    editor.BtnOK->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.draft().content, QStringLiteral("新的字幕"));
    EXPECT_EQ(LoadOsdTextList(station.osdIniPath), QStringList{"新的字幕"}) << "a new text joins the list file";
    // The step spinner and the hour spinner carry accessible names.
    EXPECT_EQ(accessibleName(editor.SpinEditStep), QStringLiteral("播放时长"));
    EXPECT_EQ(accessibleName(editor.TB_HH), QStringLiteral("时:"));
}
