/*
 * Runs the modal schedule designer: one channel's schedule for one month and day, held in design_
 * and shown in LV_Schedule, with the clip library below it as the drag source. Picking a channel,
 * month or day goes through selectDay or loadShownDay, which ask design_.showDay for that day and
 * then redraw the list. Inserts, edits and deletes change design_ first and then call refreshList
 * with the row to select. Saving and copying call design_ and report through services_.warning and
 * a notice label that a two-second timer hides. ShowScheduleDesigner builds the dialog, selects
 * the channel and returns whether the dialog closed as accepted.
 */
#include "editors/DesignForm.h"
#include "i18n/LanguageTexts.h"

#include "controls/DesignedControls.h"
#include "controls/ProgressWork.h"
#include "controls/SpeedButtonsPanel.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "editors/AccessibleNames.h"
#include "editors/ClipGridView.h"
#include "editors/ClipSearchField.h"
#include "editors/EditModeForm.h"
#include "editors/ScheduleListView.h"
#include "controls/SelectCopyDateForm.h"
#include "i18n/Multilanguage.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kMonths[] = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
const QString kHelpNotice = QStringLiteral("请从下面的素材库里面拖曳节目到自动节目列表里面进行节目单制作!");
// Columns of the shared clip rows the designer's grid sorts by and retitles.
constexpr int kClipNameColumn = 1;
constexpr int kClipLengthColumn = 10;

QToolButton *toolButton(QWidget *bar, QHBoxLayout *layout, const char *name, const QString &caption)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(b);
    return b;
}

}  // namespace

TDesignForm::TDesignForm(const ScheduleDesignerServices &services, QWidget *parent)
    : QDialog(parent), services_(services), design_(*services.station, *services.clock)
{
    setObjectName(QStringLiteral("TDesignForm"));
    setModal(true);
    // Long copy work that design_ starts is run under a progress display parented to this dialog.
    design_.setCopyRunner([this](const LongWork &work) {
        RunWithProgress(this, windowTitle(), LanguageText("SavingCopies"), work);
    });
    const Station &station = *services_.station;

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(0, 0, 0, 0);
    SB_Close = toolButton(ToolBar1, tools, "SB_Close", QStringLiteral("关闭"));
    SB_Delete = toolButton(ToolBar1, tools, "SB_Delete", QStringLiteral("删除节目"));
    SB_Edit = toolButton(ToolBar1, tools, "SB_Edit", QStringLiteral("编辑节目"));
    SB_Save = toolButton(ToolBar1, tools, "SB_Save", QStringLiteral("保存修改"));
    LabelNotice = new QLabel(kHelpNotice, ToolBar1);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    tools->addWidget(LabelNotice, 1);
    SB_CopyChannel = toolButton(ToolBar1, tools, "SB_CopyChannel", QStringLiteral("频道间节目拷贝▼"));

    TC_PlayerID = new QTabBar(this);
    TC_PlayerID->setObjectName(QStringLiteral("TC_PlayerID"));
    // Tab k stands for station channel k; both the configured count and the vector size bound it,
    // so loadShownDay can index channels by tab.
    for (int k = 0; k < station.channelCount && std::size_t(k) < station.channels.size(); ++k)
        TC_PlayerID->addTab(station.channels[std::size_t(k)].Title);

    CB_Month = new QComboBox(this);
    CB_Month->setObjectName(QStringLiteral("CB_Month"));
    for (const char *month : kMonths)
        CB_Month->addItem(QString::fromUtf8(month));
    SBPanelDate = new TSpeedButtonsPanel(this);
    SBPanelDate->setObjectName(QStringLiteral("SBPanelDate"));
    // One row of 31 day buttons; button index d is day d + 1.
    SBPanelDate->setButtonCount(31);
    SBPanelDate->setColumn(31);
    SBPanelDate->setButtonWidth(28);
    SBPanelDate->setButtonHeight(20);
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    SBPanelDate->setButtonsCaption(days);
    for (int d = 0; d < 31; ++d)
        SBPanelDate->button(d)->setText(days[d]);
    PM_Date = new QMenu(this);
    PM_Date->setObjectName(QStringLiteral("PM_Date"));
    QAction *toDates = MakeMenuItem(PM_Date, "ID_CopyToDates", QStringLiteral("拷贝到日期..."));
    QAction *toMonth = MakeMenuItem(PM_Date, "ID_CopyToMonth", QStringLiteral("拷贝到当月"));
    QAction *toAllMonths = MakeMenuItem(PM_Date, "ID_CopyToAllMonths", QStringLiteral("拷贝到所有月"));
    SBPanelDate->setPopupMenu(PM_Date);

    TabCtrlClipTypes = new QTabBar(this);
    TabCtrlClipTypes->setObjectName(QStringLiteral("TabCtrlClipTypes"));
    // Tab 0 is the all-types tab; its text is set after the language is attached, and
    // TabCtrlClipTypesChange treats it as no type filter.
    TabCtrlClipTypes->addTab(QString());
    if (services_.dataModule) {
        for (const QString &type : services_.dataModule->ClipTypes)
            TabCtrlClipTypes->addTab(type);
    }
    // The search shown at opening is none: the grid shows all clips.
    services_.dataModule->ClipBase().setSearchText(QString());
    EditClipSearch = new ClipSearchField(services_.dataModule->ClipBase(), this);
    // The shared rows come in name order already.
    dxDBGridClip = new ClipGridView(services_.dataModule->ClipBase(), ClipGridLayout::Pane, this);
    dxDBGridClip->setToolTip(QStringLiteral("鼠标右键,进行节目管理操作"));
    ClipGridColumns *clipColumns = dxDBGridClip->columnsModel();
    // Retitles the duration column by asking the column model where it sits, not by a fixed index.
    clipColumns->setHeaderData(clipColumns->columnOf(ClipGridColumns::DurationColumn), Qt::Horizontal,
                               QStringLiteral("节目长度"), Qt::DisplayRole);
    LV_Schedule = new ScheduleListView(dxDBGridClip, this);

    PM_Channel = new QMenu(this);
    PM_Channel->setObjectName(QStringLiteral("PM_Channel"));
    ID_CopyToChannel = PM_Channel->addMenu(QStringLiteral("拷贝到其它分区 ->"));
    ID_CopyToChannel->setObjectName(QStringLiteral("ID_CopyToChannel"));
    // The all-channels copy item is created disabled and is never enabled in this file.
    MakeMenuItem(PM_Channel, "ID_CopyToAllChannels", QStringLiteral("拷贝到所有分区"))->setEnabled(false);

    TimerNotice = new QTimer(this);
    TimerNotice->setObjectName(QStringLiteral("TimerNotice"));
    // One-shot timer: a notice started with TimerNotice->start() is hidden two seconds later.
    TimerNotice->setSingleShot(true);
    TimerNotice->setInterval(2000);

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(CB_Month);
    dayRow->addWidget(SBPanelDate);
    dayRow->addStretch();
    auto *clips = new QWidget(this);
    auto *clipsLayout = new QVBoxLayout(clips);
    clipsLayout->setContentsMargins(0, 0, 0, 0);
    clipsLayout->addWidget(TabCtrlClipTypes);
    clipsLayout->addWidget(EditClipSearch);
    clipsLayout->addWidget(dxDBGridClip, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(LV_Schedule);
    split->addWidget(clips);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(TC_PlayerID);
    layout->addLayout(dayRow);
    layout->addWidget(split, 1);

    NameUncaptionedControls(this);
    attachLanguage(this);
    // Taken after attachLanguage so the help text is the translated one; loadShownDay puts it back
    // after a time-error notice.
    helpNotice_ = LabelNotice->text();
    TabCtrlClipTypes->setTabText(0, LanguageText("AllClipTypes"));

    // Closing reports Accepted only when design_ says today was saved, which is what
    // ShowScheduleDesigner returns.
    connect(SB_Close, &QToolButton::clicked, this, [this] { done(design_.savedToday() ? Accepted : Rejected); });
    connect(SB_Delete, &QToolButton::clicked, this, &TDesignForm::SB_DeleteClick);
    connect(SB_Edit, &QToolButton::clicked, this, &TDesignForm::SB_EditClick);
    connect(SB_Save, &QToolButton::clicked, this, &TDesignForm::SB_SaveClick);
    connect(SB_CopyChannel, &QToolButton::clicked, this,
            [this] { PM_Channel->popup(SB_CopyChannel->mapToGlobal(QPoint(0, SB_CopyChannel->height()))); });
    connect(TimerNotice, &QTimer::timeout, LabelNotice, &QWidget::hide);
    connect(TC_PlayerID, &QTabBar::currentChanged, this, [this] { loadShownDay(); });
    // Combo index 0 is January; the month changes and the shown day stays.
    connect(CB_Month, &QComboBox::activated, this, [this](int index) { selectDay(index + 1, design_.day()); });
    connect(SBPanelDate, &TSpeedButtonsPanel::OnButtonsClick, this,
            [this](TSpeedButtonsPanel *, int index, const QString &) { selectDay(CB_Month->currentIndex() + 1, index + 1); });
    // The three date-copy items show only when the schedule has more than one row; with one row
    // the menu offers none of them.
    connect(PM_Date, &QMenu::aboutToShow, this, [this, toDates, toMonth, toAllMonths] {
        const bool rows = design_.rows().size() > 1;
        for (QAction *item : {toDates, toMonth, toAllMonths})
            item->setVisible(rows);
    });
    connect(toDates, &QAction::triggered, this, &TDesignForm::copyToDatesClick);
    connect(toMonth, &QAction::triggered, this, &TDesignForm::copyToMonthClick);
    connect(toAllMonths, &QAction::triggered, this, &TDesignForm::copyToAllMonthsClick);
    connect(TabCtrlClipTypes, &QTabBar::currentChanged, this, &TDesignForm::TabCtrlClipTypesChange);
    connect(dxDBGridClip, &ClipGridView::rowActivated, this, &TDesignForm::dxDBGridClipDblClick);
    connect(dxDBGridClip, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (services_.clipMenu)
            services_.clipMenu(dxDBGridClip, TabCtrlClipTypes, dxDBGridClip->viewport()->mapToGlobal(at));
    });
    connect(LV_Schedule, &ScheduleListView::clipsDropped, this, &TDesignForm::insertClips);
    connect(LV_Schedule, &QTreeWidget::itemDoubleClicked, this, [this] { SB_EditClick(); });

    // Opening: today, all clips, the selected channel's day.
    const QDate today = design_.today();
    CB_Month->setCurrentIndex(today.month() - 1);
    SBPanelDate->setDownIndex(today.day() - 1);
    TabCtrlClipTypes->setCurrentIndex(0);
    TabCtrlClipTypesChange(0);
    // With a single channel there is nowhere to copy to, so the button is hidden.
    SB_CopyChannel->setVisible(TC_PlayerID->count() > 1);
    design_.showDay(0, today.month(), today.day());
    loadShownDay();
}

void TDesignForm::attachLanguage(QWidget *window)
{
    TMultilanguage *language = AttachMultilanguage(window, services_.station->paths.programDir);
    if (window == this)
        Multilanguage1 = language;
}

void TDesignForm::setChannel(int channel)
{
    // Out-of-range or unchanged indices are ignored; a real change fires currentChanged, and that
    // signal reloads the day.
    if (channel >= 0 && channel < TC_PlayerID->count() && channel != TC_PlayerID->currentIndex())
        TC_PlayerID->setCurrentIndex(channel);
}

// The shown month and day of the selected channel, read again from its file.
void TDesignForm::loadShownDay()
{
    // With no tabs currentIndex is -1, so channel 0 is used.
    const int channel = std::max(0, TC_PlayerID->currentIndex());
    // A day design_ cannot show leaves the list redrawn from whatever rows design_ holds and the
    // title unchanged.
    if (!design_.showDay(channel, design_.month(), design_.day())) {
        refreshList(-1);
        return;
    }
    const QString title = services_.station->channels[std::size_t(channel)].Title;
    setWindowTitle(LanguageText("ScheduleDesignCaption").arg(title, QFileInfo(design_.fileName()).fileName()));
    // Rebuilt for each load so the item for the channel now shown is the disabled one.
    buildChannelMenu();
    refreshList(-1);
    if (design_.unreadable() && services_.warning)
        services_.warning(this, windowTitle(), LanguageText("ScheduleUnreadable").arg(design_.fileName()));
    // A time error in the file is shown as a notice; otherwise the help text comes back, unless a
    // timed notice such as the save message is still up.
    if (design_.timeError())
        showNotice(LanguageText("ScheduleTimeInvalid").arg(design_.timeError()->text));
    else if (!TimerNotice->isActive())
        LabelNotice->setText(helpNotice_);
}

void TDesignForm::selectDay(int month, int day)
{
    const int channel = std::max(0, TC_PlayerID->currentIndex());
    // For example, 2 and 30 fails: no day button stays down and a DateError warning follows; a
    // valid day presses its button and reloads.
    if (design_.showDay(channel, month, day)) {
        SBPanelDate->setDownIndex(day - 1);
        loadShownDay();
        return;
    }
    SBPanelDate->setDownIndex(-1);
    refreshList(-1);
    if (services_.warning)
        services_.warning(this, windowTitle(), LanguageText("DateError"));
}

void TDesignForm::refreshList(int selectRow)
{
    // A selectRow of -1 redraws without selecting anything.
    LV_Schedule->showRows(design_.rows());
    if (selectRow >= 0)
        LV_Schedule->selectRow(selectRow);
}

void TDesignForm::buildChannelMenu()
{
    ID_CopyToChannel->clear();
    // Item k copies to channel k; the channel being edited cannot copy to itself.
    for (int k = 0; k < TC_PlayerID->count(); ++k) {
        QAction *item = ID_CopyToChannel->addAction(TC_PlayerID->tabText(k));
        item->setEnabled(k != design_.channel());
        connect(item, &QAction::triggered, this, [this, k] { copyToChannelClick(k); });
    }
}

void TDesignForm::TabCtrlClipTypesChange(int index)
{
    // With no library connection the current filter is left as it is.
    if (!services_.dataModule->connected())
        return;
    // Index 0, or -1 with no tab, clears the filter; any other tab filters on its own text.
    services_.dataModule->ClipBase().setTypeFilter(index <= 0 ? QString() : TabCtrlClipTypes->tabText(index));
}

// Dragged clips go in before the row they were dropped on, in their order.
void TDesignForm::insertClips(const QList<int> &clipIds, int before)
{
    ClipRowsModel *clips = services_.dataModule->ClipBase().model();
    int shown = -1;
    QStringList refused;
    // before moves on after each insert so the clips keep their dragged order: ids 7 and 9 dropped
    // before row 3 go to rows 3 and 4, and row 4 ends up selected.
    for (const int clipId : clipIds) {
        const int sourceRow = clips->rowOfClip(clipId);
        // An identifier not found in the library rows is skipped with no message.
        const int row = sourceRow < 0 ? -1 : design_.insertClip(clips->clipAt(sourceRow), before);
        if (row >= 0)
            shown = before++;
        else if (const std::optional<UnsavableText> &bad = design_.unsavable())
            refused << QStringLiteral("“%1”: %2").arg(bad->text, CharacterForMessage(bad->character));
    }
    if (shown >= 0)
        refreshList(shown);
    if (!refused.isEmpty() && services_.warning)
        services_.warning(this, windowTitle(),
                          LanguageText("ClipsCharacterRefused") + QLatin1Char('\n') +
                              refused.join(QLatin1Char('\n')));
}

void TDesignForm::dxDBGridClipDblClick(int clipRow)
{
    if (design_.dateValid())
        insertClips({services_.dataModule->ClipBase().clipAt(clipRow).ClipID}, design_.endRow());
}

void TDesignForm::SB_EditClick()
{
    const int row = LV_Schedule->currentRowIndex();
    if (!design_.canEdit(row))
        return;
    const ScheduleEntry &entry = design_.rows()[std::size_t(row)];
    // The first row passes firstRowOnly; a FixedTime that does not parse as HH:mm:ss gives an
    // invalid time, and the editor then starts from the clock.
    TEditModeForm editor(ModeIndex(entry.Mode), row == 0, QTime::fromString(entry.FixedTime, QStringLiteral("HH:mm:ss")),
                         *services_.clock, this);
    attachLanguage(&editor);
    // Called again after the language is attached, so the mode buttons take the translated page
    // captions.
    editor.applyPageCaptions();
    // Cancel, or no mode button down (-1), leaves the row as it was.
    if (services_.runDialog(&editor) != QDialog::Accepted || editor.chosenMode() < 0)
        return;
    design_.setMode(row, editor.chosenMode() == ModeTimedStart, editor.chosenTime());
    refreshList(row);
}

void TDesignForm::SB_DeleteClick()
{
    const int row = LV_Schedule->currentRowIndex();
    // A negative result means nothing was deleted, so the list is not redrawn.
    const int select = design_.deleteRow(row);
    if (select >= 0)
        refreshList(select);
}

void TDesignForm::SB_SaveClick()
{
    // Read before save() so the caption change below reflects whether today's schedule was edited
    // when Save was pressed.
    const bool todayEdited = design_.edited();
    if (!design_.save()) {
        // Without a warning callback, or on an invalid date, a failed save shows nothing.
        if (!services_.warning || !design_.dateValid())
            return;
        if (const std::optional<UnsavableText> &bad = design_.unsavable())
            services_.warning(this, windowTitle(),
                              LanguageText("ScheduleCharacterNotSaved")
                                  .arg(QString::number(bad->row), bad->text, CharacterForMessage(bad->character)));
        else
            services_.warning(this, windowTitle(), LanguageText("ScheduleNotSaved").arg(design_.fileName()));
        return;
    }
    showNotice(LanguageText("DataSaved"));
    // The saved notice hides itself after two seconds.
    TimerNotice->start();
    if (todayEdited)
        SB_Close->setText(Multilanguage1 && Multilanguage1->isEnglish() ? QStringLiteral("OK") : QStringLiteral("确定"));
}

void TDesignForm::showNotice(const QString &notice)
{
    // Stops a pending hide so an earlier timer cannot hide this new notice early.
    TimerNotice->stop();
    LabelNotice->setText(notice);
    LabelNotice->show();
}

void TDesignForm::copyToDatesClick()
{
    TSelectCopyDateForm dates(design_.today(), this);
    attachLanguage(&dates);
    if (services_.runDialog(&dates) != QDialog::Accepted)
        return;
    QList<QDate> targets;
    // The form gives dates as yyyy-MM-dd text; a string that does not parse becomes an invalid
    // QDate and is passed on as it is.
    for (const QString &date : dates.dates())
        targets << QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    reportCopy(design_.copyToDates(targets), QString());
}

void TDesignForm::copyToMonthClick()
{
    reportCopy(design_.copyToMonth(), QString());
}

void TDesignForm::copyToAllMonthsClick()
{
    reportCopy(design_.copyToAllMonths(), QString());
}

void TDesignForm::copyToChannelClick(int target)
{
    // Only a channel copy gives its success box a caption; the date copies pass an empty one.
    reportCopy(design_.copyToChannel(target), QStringLiteral("OK"));
}

// Success as the station always said it; a copy that stopped half-way names
// what was written, so the operator knows which days to look at.
void TDesignForm::reportCopy(const ScheduleCopyReport &report, const QString &successCaption)
{
    // A missing source gives no message at all.
    if (report.sourceMissing || !services_.warning)
        return;
    if (report.ok()) {
        services_.warning(this, successCaption, LanguageText("CopyDone"));
        return;
    }
    // The message lists the failed targets, a blank line, then the written ones, or a
    // nothing-written line when none were.
    const QStringList written = report.written.isEmpty() ? QStringList{LanguageText("CopyNothingWritten")} : report.written;
    const QString message = QStringList{LanguageText("CopyIncomplete"), LanguageText("CopyNotWritten"), report.failed.join(QLatin1Char('\n')),
                                        QString(), LanguageText("CopyWritten"), written.join(QLatin1Char('\n'))}
                                .join(QLatin1Char('\n'));
    services_.warning(this, windowTitle(), message);
}

bool ShowScheduleDesigner(const ScheduleDesignerServices &services, int channel, QWidget *mainWindow)
{
    TDesignForm form(services, mainWindow);
    if (mainWindow) {
        const QRect area = mainWindow->geometry();
        // The dialog covers the main window's area less 28 pixels of height.
        form.setGeometry(area.left(), area.top(), area.width(), area.height() - 28);
    }
    // Selecting a channel other than tab 0 reloads that channel's day before the dialog is shown.
    form.setChannel(channel);
    return services.runDialog(&form) == QDialog::Accepted;
}
