/*
 * Builds the dialog that changes a schedule row's play mode: timed start at a chosen time or
 * sequence play, or, for a timed-relay row, the relay's source, start and length. A row of mode
 * buttons stands in for the hidden tab bar; pageOf maps a button to a page, and showMode shows
 * that page and the current-mode label. The time editor and its three sliders keep each other in
 * step, with slider signals blocked during the update so they do not loop. After exec the caller
 * reads chosenMode and chosenTime, and for relays chosenSource and chosenLengthSeconds;
 * applyPageCaptions must be called again once captions are translated.
 */
#include "editors/EditModeForm.h"

#include "controls/SpeedButtonsPanel.h"
#include "data/DateTimeText.h"
#include "data/ScheduleList.h"
#include "data/RelaySource.h"
#include "editors/AccessibleNames.h"
#include "i18n/LanguageTexts.h"
#include "platform/Clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTimedPage = 0;
constexpr int kSequencePage = 1;
constexpr int kRelayPage = 2;

QSlider *slider(QWidget *parent, const char *name, int maximum)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, maximum);
    return s;
}

}  // namespace

TEditModeForm::TEditModeForm(int modeIndex, bool firstRowOnly, const QTime &fixedTime, const Clock &clock, QWidget *parent)
    : QDialog(parent), clock_(clock)
{
    setObjectName(QStringLiteral("TEditModeForm"));
    setWindowTitle(QStringLiteral("播出模式修改"));
    setModal(true);

    SBPanelMode = new TSpeedButtonsPanel(this);
    SBPanelMode->setObjectName(QStringLiteral("SBPanelMode"));
    // A relay row gets only the relay page; it cannot be switched to timed or sequence here.
    relayOnly_ = modeIndex == ModeTimedRelay;
    // The first row gets just the timed button; other rows get timed and sequence.
    SBPanelMode->setButtonCount(firstRowOnly || relayOnly_ ? 1 : 2);
    SBPanelMode->setColumn(2);
    SBPanelMode->setButtonWidth(90);
    SBPanelMode->setButtonHeight(26);
    LabelMode = new QLabel(QStringLiteral("当前播出模式"), this);
    LabelMode->setObjectName(QStringLiteral("LabelMode"));
    LabelCurrentMode = new QLabel(this);
    LabelCurrentMode->setObjectName(QStringLiteral("LabelCurrentMode"));

    PC_Mode = new QTabWidget(this);
    PC_Mode->setObjectName(QStringLiteral("PC_Mode"));
    // Pages are switched only through the mode buttons.
    PC_Mode->tabBar()->hide();

    auto *timedPage = new QWidget(PC_Mode);
    timedPage->setObjectName(QStringLiteral("TS_Timed"));
    DTP_Time = new QTimeEdit(timedPage);
    DTP_Time->setObjectName(QStringLiteral("DTP_Time"));
    DTP_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TB_Hour = slider(timedPage, "TB_Hour", 23);
    TB_Minute = slider(timedPage, "TB_Minute", 59);
    TB_Second = slider(timedPage, "TB_Second", 59);
    SB_Now = new QPushButton(QStringLiteral("当前时间"), timedPage);
    SB_Now->setObjectName(QStringLiteral("SB_Now"));
    SB_Now->setAutoDefault(false);
    LabelTimed = new QLabel(QStringLiteral("定时播出,在设定的时间播出节目."), timedPage);
    LabelTimed->setObjectName(QStringLiteral("LabelTimed"));
    auto *timedLayout = new QGridLayout(timedPage);
    timedLayout->addWidget(DTP_Time, 0, 0);
    timedLayout->addWidget(SB_Now, 0, 1);
    timedLayout->addWidget(TB_Hour, 1, 0, 1, 2);
    timedLayout->addWidget(TB_Minute, 2, 0, 1, 2);
    timedLayout->addWidget(TB_Second, 3, 0, 1, 2);
    timedLayout->addWidget(LabelTimed, 4, 0, 1, 2);
    PC_Mode->addTab(timedPage, QStringLiteral("定时播出"));

    auto *sequencePage = new QWidget(PC_Mode);
    sequencePage->setObjectName(QStringLiteral("TS_Sequence"));
    LabelSequence = new QLabel(QStringLiteral("顺播可以放到任意位置,没有任何参数设置"), sequencePage);
    LabelSequence->setObjectName(QStringLiteral("LabelSequence"));
    LabelSequence->setWordWrap(true);
    auto *sequenceLayout = new QVBoxLayout(sequencePage);
    sequenceLayout->addWidget(LabelSequence);
    sequenceLayout->addStretch();
    PC_Mode->addTab(sequencePage, QStringLiteral("顺播"));

    auto *relayPage = new QWidget(PC_Mode);
    relayPage->setObjectName(QStringLiteral("TS_Relay"));
    LabelRelaySource = new QLabel(QStringLiteral("信号源地址:"), relayPage);
    LabelRelaySource->setObjectName(QStringLiteral("LabelRelaySource"));
    ED_RelaySource = new QLineEdit(relayPage);
    ED_RelaySource->setObjectName(QStringLiteral("ED_RelaySource"));
    ED_RelaySource->setPlaceholderText(QStringLiteral("udp://239.1.1.1:5000?iface=eth1"));
    LabelRelaySource->setBuddy(ED_RelaySource);
    LabelRelayStart = new QLabel(QStringLiteral("转播时间:"), relayPage);
    LabelRelayStart->setObjectName(QStringLiteral("LabelRelayStart"));
    DTP_RelayStart = new QTimeEdit(relayPage);
    DTP_RelayStart->setObjectName(QStringLiteral("DTP_RelayStart"));
    DTP_RelayStart->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    LabelRelayStart->setBuddy(DTP_RelayStart);
    LabelRelayLength = new QLabel(QStringLiteral("转播长度:"), relayPage);
    LabelRelayLength->setObjectName(QStringLiteral("LabelRelayLength"));
    DTP_RelayLength = new QTimeEdit(relayPage);
    DTP_RelayLength->setObjectName(QStringLiteral("DTP_RelayLength"));
    DTP_RelayLength->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DTP_RelayLength->setTime(QTime(0, 30, 0));
    LabelRelayLength->setBuddy(DTP_RelayLength);
    LabelRelayProblem = new QLabel(relayPage);
    LabelRelayProblem->setObjectName(QStringLiteral("LabelRelayProblem"));
    LabelRelayProblem->setWordWrap(true);
    auto *relayLayout = new QGridLayout(relayPage);
    relayLayout->addWidget(LabelRelaySource, 0, 0);
    relayLayout->addWidget(ED_RelaySource, 0, 1);
    relayLayout->addWidget(LabelRelayStart, 1, 0);
    relayLayout->addWidget(DTP_RelayStart, 1, 1);
    relayLayout->addWidget(LabelRelayLength, 2, 0);
    relayLayout->addWidget(DTP_RelayLength, 2, 1);
    relayLayout->addWidget(LabelRelayProblem, 3, 0, 1, 2);
    PC_Mode->addTab(relayPage, ScheduleModeWords()[ModeTimedRelay]);

    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SBPanelMode);
    auto *current = new QHBoxLayout;
    current->addWidget(LabelMode);
    current->addWidget(LabelCurrentMode, 1);
    layout->addLayout(current);
    layout->addWidget(PC_Mode, 1);
    layout->addLayout(buttons);

    // Timed start or relay presses button 0, and sequence on a row other than the first presses
    // button 1; any other case, such as sequence on the first row, presses none (-1) and keeps the
    // mode word for the label.
    const int down = modeIndex == ModeTimedStart || relayOnly_ ? 0 : modeIndex == ModeSequence && !firstRowOnly ? 1 : -1;
    if (down < 0)
        otherMode_ = ScheduleModeWords().value(modeIndex);
    // The row's fixed time is used only when the timed button starts down; otherwise the clock's
    // time, cut to whole seconds, is used.
    DTP_Time->setTime(down == 0 && fixedTime.isValid() ? fixedTime : QTime(clock.now().time().hour(), clock.now().time().minute(),
                                                                               clock.now().time().second()));
    // Synced here before the signals are connected, so the sliders start at the editor's time.
    timeToSliders();
    SBPanelMode->setDownIndex(down);
    showMode(down);

    connect(SBPanelMode, &TSpeedButtonsPanel::OnButtonsClick, this,
            [this](TSpeedButtonsPanel *, int index, const QString &) { SBPanelModeClick(index); });
    connect(DTP_Time, &QTimeEdit::timeChanged, this, [this] { timeToSliders(); });
    for (QSlider *s : {TB_Hour, TB_Minute, TB_Second})
        connect(s, &QSlider::valueChanged, this, [this] { slidersToTime(); });
    connect(SB_Now, &QPushButton::clicked, this, [this] {
        const QTime now = clock_.now().time();
        DTP_Time->setTime(QTime(now.hour(), now.minute(), now.second()));
    });
    connect(ED_RelaySource, &QLineEdit::textChanged, this, [this] { checkRelay(); });
    connect(DTP_RelayLength, &QTimeEdit::timeChanged, this, [this] { checkRelay(); });
    // The relay start defaults to the timed page's time; setRelay can replace it.
    DTP_RelayStart->setTime(DTP_Time->time());
    // Run once at start so an empty source leaves OK disabled on a relay row.
    checkRelay();
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    applyPageCaptions();
    NameUncaptionedControls(this);
}

void TEditModeForm::applyPageCaptions()
{
    QStringList captions;
    for (int button = 0; button < SBPanelMode->ButtonCount(); ++button)
        captions << PC_Mode->tabText(pageOf(button));
    SBPanelMode->setButtonsCaption(captions);
    for (int page = 0; page < SBPanelMode->ButtonCount(); ++page) {
        SBPanelMode->button(page)->setText(captions.value(page));
    }
    // Reapplied so the current-mode label also picks up the new caption.
    showMode(SBPanelMode->DownIndex());
}

void TEditModeForm::SBPanelModeClick(int index)
{
    showMode(index);
}

int TEditModeForm::pageOf(int button) const
{
    // For a relay row the one button (index 0) opens page 2.
    return relayOnly_ ? kRelayPage : button;
}

void TEditModeForm::showMode(int index)
{
    // With no button down the timed page is shown but disabled, and the label falls back to
    // otherMode_.
    PC_Mode->setCurrentIndex(index >= 0 ? pageOf(index) : kTimedPage);
    PC_Mode->setEnabled(index >= 0);
    const QString shown = index >= 0 ? PC_Mode->tabText(pageOf(index)) : otherMode_;
    LabelCurrentMode->setText(shown);
}

int TEditModeForm::chosenMode() const
{
    if (relayOnly_)
        return SBPanelMode->DownIndex() == 0 ? ModeTimedRelay : -1;
    switch (SBPanelMode->DownIndex()) {
    case kTimedPage: return ModeTimedStart;
    case kSequencePage: return ModeSequence;
    // -1 means no mode chosen; the designer then leaves the row alone.
    default: return -1;
    }
}

QTime TEditModeForm::chosenTime() const
{
    return relayOnly_ ? DTP_RelayStart->time() : DTP_Time->time();
}

void TEditModeForm::setRelay(const QString &source, const QTime &start, int lengthSeconds)
{
    ED_RelaySource->setText(source);
    if (start.isValid())
        DTP_RelayStart->setTime(start);
    // The length is clamped to one day less a second: 90000 gives 23:59:59 and a negative value
    // gives 00:00:00. An invalid start keeps the current one.
    DTP_RelayLength->setTime(QTime(0, 0).addSecs(std::clamp(lengthSeconds, 0, 86399)));
    checkRelay();
}

QString TEditModeForm::chosenSource() const
{
    return ED_RelaySource->text().trimmed();
}

int TEditModeForm::chosenLengthSeconds() const
{
    // For example 00:30:00 gives 1800.
    return DTP_RelayLength->time().msecsSinceStartOfDay() / 1000;
}

// OK only for a source that can be relayed and a length; the page says why not.
void TEditModeForm::checkRelay()
{
    if (!relayOnly_)
        return;
    // The problem is a language key, not shown text; it is translated below, and an empty key
    // means the source is accepted.
    QString problem = RelaySourceProblem(ED_RelaySource->text());
    // A usable source with a zero length still blocks OK.
    if (problem.isEmpty() && chosenLengthSeconds() == 0)
        problem = QStringLiteral("RelayNoLength");
    LabelRelayProblem->setText(problem.isEmpty() ? QString() : LanguageText(qPrintable(problem)));
    BtnOK->setEnabled(problem.isEmpty());
}

void TEditModeForm::timeToSliders()
{
    const QTime t = DTP_Time->time();
    // Blocks the sliders so setting them does not call slidersToTime and write the time back.
    const QSignalBlocker h(TB_Hour), m(TB_Minute), s(TB_Second);
    TB_Hour->setValue(t.hour());
    TB_Minute->setValue(t.minute());
    TB_Second->setValue(t.second());
}

void TEditModeForm::slidersToTime()
{
    // Setting the time fires timeChanged, whose timeToSliders runs with the slider signals
    // blocked, so the update stops there.
    DTP_Time->setTime(QTime(TB_Hour->value(), TB_Minute->value(), TB_Second->value()));
}
