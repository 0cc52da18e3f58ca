/*
 * Implements the PlayoutView callbacks by rebuilding the channel page widgets from the playout
 * core's state, one channel at a time. The core is given later through setCore, and until then
 * every refresh returns at once. The controls vector is held by reference and indexed by channel
 * number, so it must outlive this view. Warnings and questions go through OperatorMessages with
 * the main window as their parent.
 */
#include "app/ChannelPagesView.h"
#include "i18n/LanguageTexts.h"

#include "app/OperatorMessages.h"
#include "controls/PanelStatusBar.h"
#include "data/RelaySource.h"
#include "data/ScheduleTime.h"
#include "playout/PlayoutCore.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace {

// 0x00BBGGRR, as the station's files write colours.
QColor stationColour(quint32 bgr)
{
    // Red sits in the low byte and blue in the third, e.g. 0x0000FF gives pure red and 0xFF0000
    // pure blue.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

void paintRow(QTreeWidgetItem *item, const QColor &text, const QColor &background)
{
    // Every column is set, so the whole row shows one colour pair.
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setForeground(column, text);
        item->setBackground(column, background);
    }
}

// Mode 1 gets the reload icon and mode 2 the pause icon; any other value gets the down arrow.
QIcon playModeIcon(int mode)
{
    QStyle *style = QApplication::style();
    switch (mode) {
    case 1:
        return style->standardIcon(QStyle::SP_BrowserReload);
    case 2:
        return style->standardIcon(QStyle::SP_MediaPause);
    default:
        return style->standardIcon(QStyle::SP_ArrowDown);
    }
}

}  // namespace

ChannelPagesView::ChannelPagesView(QWidget *window, OperatorMessages &messages, const std::vector<TChannelControls> &controls,
                                   std::function<void(int)> armPlaySignal)
    : window_(window), messages_(messages), controls_(controls), armPlaySignal_(std::move(armPlaySignal))
{
}

void ChannelPagesView::warning(const QString &caption, const QString &text)
{
    messages_.warning(window_, caption, text);
}

bool ChannelPagesView::question(const QString &caption, const QString &text)
{
    return messages_.question(window_, caption, text);
}

void ChannelPagesView::manualListChanged(int channel)
{
    if (!core_ || channel >= int(controls_.size()))
        return;
    const TChannelControls &c = controls_[std::size_t(channel)];
    const ManualPlaylist &list = core_->channel(channel).manual;
    // Clearing and refilling would otherwise emit selection and item signals for each row.
    const QSignalBlocker quiet(c.LV_Manual);
    c.LV_Manual->clear();
    for (const ManualEntry &entry : list.rows()) {
        auto *item = new QTreeWidgetItem(c.LV_Manual, {entry.ClipName, entry.ClipType, FormatSeconds(entry.Duration),
                                                       entry.FileName, QString()});
        // Only rows whose Marker is 3 get the play icon in the first column.
        if (entry.Marker == 3)
            item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
        item->setIcon(4, playModeIcon(entry.PlayMode));
    }
    // The core's selected index is used as a row number, so the rows must be built in the core's
    // order, as the loop does.
    if (list.selected() >= 0) {
        QTreeWidgetItem *selected = c.LV_Manual->topLevelItem(list.selected());
        c.LV_Manual->setCurrentItem(selected);
        c.LV_Manual->scrollToItem(selected);
    }
    c.LabelDuration->setText(core_->ManualTotalText(channel));
}

// Timed starts yellow on green, the end row white on dark blue, the entry on air yellow on red.
void ChannelPagesView::programScheduleChanged(int channel)
{
    if (!core_ || channel >= int(controls_.size()))
        return;
    const TChannelControls &c = controls_[std::size_t(channel)];
    const ProgramSchedule &list = core_->channel(channel).program;
    // The row being played out. The branches below give it first priority, then timed-start and
    // relay rows, then the end row.
    const int current = core_->record(channel).CurrentEntry;
    c.LV_AutoSchedule->clear();
    for (int r = 0; r < int(list.size()); ++r) {
        const ScheduleEntry &e = list[std::size_t(r)];
        const bool relay = ModeIndex(e.Mode) == ModeTimedRelay;
        auto *item = new QTreeWidgetItem(c.LV_AutoSchedule, {QString::number(r), e.Name, e.Mode, e.StartTime, e.Duration,
                                                             e.EndTime, e.FixedTime,
                                                             relay ? RelaySourceForDisplay(e.FileName) : e.FileName});
        if (r == current)
            paintRow(item, Qt::yellow, Qt::red);
        else if (ModeIndex(e.Mode) == ModeTimedStart || relay)
            paintRow(item, Qt::yellow, Qt::darkGreen);
        else if (e.Name == kEndRowName)
            paintRow(item, Qt::white, stationColour(0x404080));
    }
    // A schedule error, when present, is shown as the list's tooltip.
    if (!core_->channel(channel).scheduleError.isEmpty())
        c.LV_AutoSchedule->setToolTip(core_->channel(channel).scheduleError);
}

void ChannelPagesView::osdScheduleChanged(int channel)
{
    if (!core_ || channel >= int(controls_.size()))
        return;
    const TChannelControls &c = controls_[std::size_t(channel)];
    c.LV_ScheduleOSD->clear();
    int r = 0;
    for (const OsdEntry &e : core_->channel(channel).osd) {
        // Rows are numbered from 0 in the core's order.
        new QTreeWidgetItem(c.LV_ScheduleOSD,
                            {QString::number(r++), e.StartTime, e.Mode, e.Seconds, e.Passes, e.Content});
    }
}

void ChannelPagesView::statusChanged(int channel)
{
    if (!core_ || channel >= int(controls_.size()))
        return;
    const TChannelControls &c = controls_[std::size_t(channel)];
    const ChannelRuntime &runtime = core_->channel(channel);
    // With no file shown, both times return to zero and panel 13 shows the product name instead of
    // a file name.
    if (runtime.lastFileShown.isEmpty()) {
        c.StatusBar1->setPanelText(9, QStringLiteral("00:00:00"));
        c.StatusBar1->setPanelText(11, QStringLiteral("00:00:00"));
        c.StatusBar1->setPanelText(13, core_->productName());
    } else {
        c.StatusBar1->setPanelText(13, runtime.lastFileShown);
    }
    showAlert(c, runtime);
    // Setting the index must not fire the combo box's change signal, which would send the same
    // track back as an operator choice.
    const QSignalBlocker quietTrack(c.CB_AudioChannel);
    // Track numbers outside 0 to 2 show the first track.
    c.CB_AudioChannel->setCurrentIndex(runtime.audioTrack >= 0 && runtime.audioTrack < 3 ? runtime.audioTrack : 0);
    // The range is clamped to 1..INT_MAX. A range of 0 becomes 1, so the slider never has an empty
    // range, and 5000000000 becomes INT_MAX.
    c.TB_Pos->setMaximum(int(std::clamp<qint64>(runtime.positionRange, 1, INT_MAX)));
}

void ChannelPagesView::showAlert(const TChannelControls &c, const ChannelRuntime &runtime)
{
    if (!c.LabelAlert)
        return;
    QStringList lines;
    if (!runtime.failedOpens.empty()) {
        // Only the most recent failed open is reported, with its attempt count.
        const AsRunEntry failing = runtime.failedOpens.last();
        lines << LanguageText("ClipOpenFailed").arg(failing.file, QString::number(failing.attempts));
    }
    if (!runtime.unwritableAsRun.isEmpty())
        lines << LanguageText("AsRunNotWritten").arg(runtime.unwritableAsRun);
    // Relay texts are added only when not empty and not already in the list. If the notice and the
    // schedule problem carry the same text, it shows once.
    for (const QString &relay : {runtime.relayNotice, runtime.relayScheduleProblem}) {
        if (!relay.isEmpty() && !lines.contains(relay))
            lines << relay;
    }
    c.LabelAlert->setText(lines.join(QLatin1Char('\n')));
    // The label is hidden whenever there are no lines, so a cleared fault removes it.
    c.LabelAlert->setVisible(!lines.isEmpty());
}

int ChannelPagesView::volumeBar(int channel) const
{
    // A channel without controls reports 100, the slider's starting value.
    return channel < int(controls_.size()) ? controls_[std::size_t(channel)].TB_Volume->value() : 100;
}
