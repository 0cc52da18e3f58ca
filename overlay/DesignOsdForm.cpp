/*
 * Shows a modal dialog for editing the caption schedule of one channel on one day. The tab bar
 * picks the channel, and the month box and the 31 day buttons pick the date; each change calls
 * loadShownDay, which makes design_ load that day and refills the list. Adding, editing and
 * deleting go through design_ and then redraw the list with showRows, and saving and copying to
 * other dates or channels also go through design_. The entry editor and the date picker are
 * reached through the editEntry and pickDates function members, which the constructor fills.
 */
#include "overlay/DesignOsdForm.h"
#include "i18n/LanguageTexts.h"

#include "controls/DesignedControls.h"
#include "controls/AccessibleNames.h"
#include "controls/ProgressWork.h"
#include "controls/SelectCopyDateForm.h"
#include "controls/SpeedButtonsPanel.h"
#include "data/Station.h"
#include "i18n/Multilanguage.h"
#include "overlay/EditOsdForm.h"
#include "platform/GbkText.h"
#include "platform/OperatorMessages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {


// Auto-default is off, so pressing Enter in the dialog does not click the button.
QPushButton *button(QWidget *parent, QHBoxLayout *bar, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

}  // namespace

// design_ is built from context_ after context_ has been moved in, so context_ must be declared
// before design_ in the class.
TDesignOsdForm::TDesignOsdForm(OsdDesignContext context, QWidget *parent)
    : QDialog(parent), context_(std::move(context)), design_(*context_.station, context_.now().date())
{
    setObjectName(QStringLiteral("TDesignOsdForm"));
    setWindowTitle(QStringLiteral("字幕制单模块"));
    setModal(true);
    // Copies to many dates run through RunWithProgress, so the dialog shows progress while design_
    // writes them.
    design_.setCopyRunner([this](const LongWork &work) {
        RunWithProgress(this, windowTitle(), LanguageText("SavingCopies"), work);
    });
    const Station &station = *context_.station;

    auto *bar = new QHBoxLayout;
    SB_Close = button(this, bar, "SB_Close", QStringLiteral("关闭"));
    SB_AddOSD = button(this, bar, "SB_AddOSD", QStringLiteral("添加字幕"));
    SB_ClsOSD = button(this, bar, "SB_ClsOSD", QStringLiteral("删除字幕"));
    SB_EditOSD = button(this, bar, "SB_EditOSD", QStringLiteral("编辑节目"));
    SB_SaveOSD = button(this, bar, "SB_SaveOSD", QStringLiteral("保存修改"));
    LabelSave = new QLabel(QStringLiteral("修改数据后,请及时保存,以免丢失!"), this);
    LabelSave->setObjectName(QStringLiteral("LabelSave"));
    LabelSave->setStyleSheet(QStringLiteral("color: red"));
    bar->addWidget(LabelSave, 1);
    SB_CopyChannel = button(this, bar, "SB_CopyChannel", QStringLiteral("频道间字幕拷贝▼"));
    // Copying between channels is offered only when the station has more than one channel.
    SB_CopyChannel->setVisible(station.channels.size() > 1);

    TC_PlayerID = new QTabBar(this);
    TC_PlayerID->setObjectName(QStringLiteral("TC_PlayerID"));
    for (const TPlayerProperty &channel : station.channels)
        TC_PlayerID->addTab(channel.Title);

    CBMonth = new QComboBox(this);
    CBMonth->setObjectName(QStringLiteral("CBMonth"));
    CBMonth->addItems({QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
                       QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
                       QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")});
    SBPanelDate = new TSpeedButtonsPanel(this);
    SBPanelDate->setObjectName(QStringLiteral("SBPanelDate"));
    SBPanelDate->setButtonCount(31);
    SBPanelDate->setColumn(31);
    SBPanelDate->setButtonWidth(28);
    SBPanelDate->setButtonHeight(20);
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days << QString::number(day);
    SBPanelDate->setButtonsCaption(days);

    LV_ScheduleOSD = new QTreeWidget(this);
    LV_ScheduleOSD->setObjectName(QStringLiteral("LV_ScheduleOSD"));
    LV_ScheduleOSD->setRootIsDecorated(false);
    LV_ScheduleOSD->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("开始时间"), QStringLiteral("字幕模式"),
                                     QStringLiteral("播放时长(秒)"), QStringLiteral("滚动次数"), QStringLiteral("字幕内容"),
                                     QStringLiteral("类型")});
    // The seventh column holds each row's Kind and stays hidden; the widths below set only the
    // first five columns.
    LV_ScheduleOSD->setColumnHidden(6, true);
    const int widths[] = {45, 100, 100, 100, 80};
    for (int column = 0; column < int(std::size(widths)); ++column)
        LV_ScheduleOSD->setColumnWidth(column, widths[column]);

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(CBMonth);
    dayRow->addWidget(SBPanelDate);
    dayRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(TC_PlayerID);
    layout->addLayout(dayRow);
    layout->addWidget(LV_ScheduleOSD, 1);
    buildMenus();

    // Each edit opens a fresh editor dialog with the station's text list, program folder, messages
    // and language. Cancelling gives nullopt, so callers change nothing.
    editEntry = [this](QWidget *owner, bool editing, const OsdEntryDraft &draft) -> std::optional<OsdEntryDraft> {
        TEditOsdForm::Context editor;
        editor.textListFile = context_.station->osdIniPath;
        editor.programDir = context_.station->paths.programDir;
        editor.messages = context_.messages;
        editor.english = context_.english;
        editor.now = [this] { return context_.now().time(); };
        TEditOsdForm form(editor, editing, draft, owner);
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return form.draft();
    };
    // Returns the chosen dates as text, or nullopt when the picker is cancelled.
    pickDates = [this](QWidget *owner) -> std::optional<QStringList> {
        TSelectCopyDateForm dialog(context_.now().date(), owner);
        AttachMultilanguage(&dialog, context_.station->paths.programDir);
        NameControlsForAccessibility(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.dates();
    };

    AttachMultilanguage(this, station.paths.programDir);
    NameControlsForAccessibility(this);

    // Closing reports Accepted only once today's schedule has been saved.
    connect(SB_Close, &QPushButton::clicked, this, [this] { done(design_.savedToday() ? Accepted : Rejected); });
    connect(SB_AddOSD, &QPushButton::clicked, this, &TDesignOsdForm::SB_AddOSDClick);
    connect(SB_ClsOSD, &QPushButton::clicked, this, &TDesignOsdForm::SB_ClsOSDClick);
    connect(SB_EditOSD, &QPushButton::clicked, this, &TDesignOsdForm::SB_EditOSDClick);
    connect(SB_SaveOSD, &QPushButton::clicked, this, &TDesignOsdForm::SB_SaveOSDClick);
    connect(LV_ScheduleOSD, &QTreeWidget::itemDoubleClicked, this, [this] { SB_EditOSDClick(); });
    connect(SB_CopyChannel, &QPushButton::clicked, this,
            [this] { PM_CopyChannel->popup(SB_CopyChannel->mapToGlobal(QPoint(0, SB_CopyChannel->height()))); });

    // The channel, month and day are set before their change signals are connected, so the day is
    // loaded once by the explicit call below rather than once for each setter.
    const QDate today = design_.today();
    // An out-of-range channel number from the context is clamped to an existing tab.
    TC_PlayerID->setCurrentIndex(std::clamp(context_.currentChannel, 0, TC_PlayerID->count() - 1));
    CBMonth->setCurrentIndex(today.month() - 1);
    SBPanelDate->setDownIndex(today.day() - 1);
    loadShownDay();
    connect(TC_PlayerID, &QTabBar::currentChanged, this, [this] { loadShownDay(); });
    connect(CBMonth, &QComboBox::currentIndexChanged, this, [this] { loadShownDay(); });
    connect(SBPanelDate, &TSpeedButtonsPanel::OnButtonsClick, this, [this] { loadShownDay(); });
}

void TDesignOsdForm::buildMenus()
{
    PM_Date = new QMenu(this);
    PM_Date->setObjectName(QStringLiteral("PM_Date"));
    QAction *dates = MakeMenuItem(PM_Date, "PM_CopyToDates", QStringLiteral("拷贝到日期..."));
    PM_Date->addSeparator();
    QAction *month = MakeMenuItem(PM_Date, "PM_CopyToMonth", QStringLiteral("拷贝到当月"));
    PM_Date->addSeparator();
    QAction *allMonths = MakeMenuItem(PM_Date, "PM_CopyToAllMonths", QStringLiteral("拷贝到所有月"));
    connect(dates, &QAction::triggered, this, &TDesignOsdForm::copyToDates);
    connect(month, &QAction::triggered, this, &TDesignOsdForm::copyToMonth);
    connect(allMonths, &QAction::triggered, this, &TDesignOsdForm::copyToAllMonths);
    // The copies are offered only while the list has entries.
    connect(PM_Date, &QMenu::aboutToShow, this, [this] {
        for (QAction *item : PM_Date->actions())
            item->setVisible(!design_.rows().empty());
    });
    SBPanelDate->setPopupMenu(PM_Date);

    PM_CopyChannel = new QMenu(this);
    PM_CopyChannel->setObjectName(QStringLiteral("PM_CopyChannel"));
    QMenu *others = PM_CopyChannel->addMenu(QStringLiteral("拷贝到其它分区 ->"));
    others->setObjectName(QStringLiteral("PM_CopyToChannel"));
    const Station &station = *context_.station;
    // Menu items are added in channel order, so action k stands for channel k.
    for (int k = 0; k < int(station.channels.size()); ++k) {
        QAction *item = others->addAction(station.channels[std::size_t(k)].Title);
        connect(item, &QAction::triggered, this, [this, k] { copyToChannel(k); });
    }
    // The channel on show is disabled each time the submenu opens, so a channel is not copied onto
    // itself.
    connect(others, &QMenu::aboutToShow, this, [this, others] {
        const auto items = others->actions();
        for (int k = 0; k < items.size(); ++k)
            items[k]->setEnabled(k != design_.channel());
    });
    MakeMenuItem(PM_CopyChannel, "PM_CopyToAllChannels", QStringLiteral("拷贝到所有分区"))->setEnabled(false);
}

void TDesignOsdForm::loadShownDay()
{
    const int day = SBPanelDate->DownIndex() + 1;
    // A day the month does not have, or no day selected (DownIndex -1 gives day 0 here), is
    // refused by design_; the day buttons are then cleared and the list redrawn without a
    // selection.
    if (!design_.showDay(TC_PlayerID->currentIndex(), CBMonth->currentIndex() + 1, day)) {
        SBPanelDate->setDownIndex(-1);
        showRows(-1);
        context_.messages->warning(this, windowTitle(), LanguageText("DateError"));
        return;
    }
    const TPlayerProperty &channel = context_.station->channels[std::size_t(design_.channel())];
    setWindowTitle(LanguageText("OsdScheduleDesignCaption").arg(channel.Title, QFileInfo(design_.fileName()).fileName()));
    // The first row is selected when the day has entries; an empty day leaves no selection.
    showRows(design_.rows().empty() ? -1 : 0);
}

void TDesignOsdForm::showRows(int select)
{
    LV_ScheduleOSD->clear();
    for (const OsdEntry &row : design_.rows()) {
        new QTreeWidgetItem(LV_ScheduleOSD, {QString::number(row.Row), row.StartTime, row.Mode, row.Seconds, row.Passes,
                                             row.Content, row.Kind});
    }
    // A negative or out-of-range index leaves the list without a current item.
    if (select >= 0 && select < LV_ScheduleOSD->topLevelItemCount())
        LV_ScheduleOSD->setCurrentItem(LV_ScheduleOSD->topLevelItem(select));
}

int TDesignOsdForm::selectedRow() const
{
    QTreeWidgetItem *item = LV_ScheduleOSD->currentItem();
    // Gives -1 when nothing is selected, which the edit and delete handlers treat as nothing to
    // do.
    return item ? LV_ScheduleOSD->indexOfTopLevelItem(item) : -1;
}

void TDesignOsdForm::SB_AddOSDClick()
{
    // With no valid date shown there is no day to add to.
    if (!design_.dateValid())
        return;
    // A new entry starts at the current clock time, with 30 as its third value.
    const std::optional<OsdEntryDraft> entry = editEntry(this, false, OsdEntryDraft{context_.now().time(), false, 30, false, {}});
    if (!entry)
        return;
    design_.add(*entry);
    // The last row is selected after the addition.
    showRows(int(design_.rows().size()) - 1);
}

void TDesignOsdForm::SB_EditOSDClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // ReadOsdEntry turns the stored row into a draft; values it could not read come back in
    // problems and are named in a warning before the editor opens.
    const OsdEntryReading reading = ReadOsdEntry(design_.rows()[std::size_t(row)], context_.now().time());
    if (!reading.problems.isEmpty()) {
        const QString values = reading.problems.join(QStringLiteral(", "));
        context_.messages->warning(this, windowTitle(),
                                   LanguageText("OsdEntryValuesReplaced").arg(values));
    }
    const std::optional<OsdEntryDraft> entry = editEntry(this, true, reading.draft);
    if (!entry)
        return;
    // The edited entry replaces the row at the same index, which then stays selected.
    design_.replace(row, *entry);
    showRows(row);
}

void TDesignOsdForm::SB_ClsOSDClick()
{
    const int row = selectedRow();
    if (row < 0 || !context_.messages->question(this, windowTitle(), LanguageText("DeleteCurrent")))
        return;
    // remove returns the row to select next, so the selection moves on from the deleted entry.
    showRows(design_.remove(row));
}

void TDesignOsdForm::SB_SaveOSDClick()
{
    if (!design_.save()) {
        // A character that cannot be saved is reported with its row and text; otherwise a general
        // failure is reported only while the date is valid, so an invalid date fails without a
        // message.
        if (const std::optional<UnsavableText> &bad = design_.unsavable())
            context_.messages->warning(
                this, windowTitle(),
                LanguageText("OsdScheduleCharacterNotSaved")
                    .arg(QString::number(bad->row), bad->text, CharacterForMessage(bad->character)));
        else if (design_.dateValid())
            context_.messages->warning(this, windowTitle(),
                                       LanguageText("OsdScheduleNotSaved").arg(design_.fileName()));
        return;
    }
    const QString before = LabelSave->text();
    LabelSave->setText(LanguageText("DataSaved"));
    LabelSave->show();
    // The timer is parented to the label, so it is dropped with it; after two seconds the label
    // hides and gets its previous text back.
    QTimer::singleShot(2000, LabelSave, [label = LabelSave, before] {
        label->hide();
        label->setText(before);
    });
    // Once today's file is saved, Close is renamed to OK, matching the Accepted result it now
    // gives.
    if (design_.savedToday())
        SB_Close->setText(context_.english ? QStringLiteral("OK") : QStringLiteral("确定"));
}

void TDesignOsdForm::reportCopy(const OsdCopyReport &report, const QString &caption)
{
    // A copy whose source was missing ends without a message.
    if (report.sourceMissing)
        return;
    if (report.failed.isEmpty()) {
        // Success is shown through the same warning box as failures, with the copy-done text.
        context_.messages->warning(this, caption, LanguageText("CopyDone"));
        return;
    }
    context_.messages->warning(this, caption,
                               LanguageText("OsdFilesNotWritten") + QLatin1Char('\n') + report.failed.join(QLatin1Char('\n')));
}

void TDesignOsdForm::copyToDates()
{
    // A cancelled date picker copies nothing and reports nothing.
    const std::optional<QStringList> dates = pickDates(this);
    if (dates)
        reportCopy(design_.copyToDates(*dates), QStringLiteral("选择日期列表"));
}

void TDesignOsdForm::copyToMonth()
{
    // design_ decides the target days; the report names any files it could not write.
    reportCopy(design_.copyToMonth(), windowTitle());
}

void TDesignOsdForm::copyToAllMonths()
{
    reportCopy(design_.copyToAllMonths(), windowTitle());
}

void TDesignOsdForm::copyToChannel(int target)
{
    // target is the channel index from the copy menu; the menu disables the channel on show.
    reportCopy(design_.copyToChannel(target), windowTitle());
}
