#include "editors/EditModeForm.h"

#include "controls/SpeedButtonsPanel.h"
#include "data/DateTimeText.h"
#include "data/ScheduleList.h"
#include "editors/AccessibleNames.h"
#include "platform/Clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTimedPage = 0;
constexpr int kSequencePage = 1;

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
    SBPanelMode->setButtonCount(firstRowOnly ? 1 : 2);
    SBPanelMode->setColumn(2);
    SBPanelMode->setButtonWidth(90);
    SBPanelMode->setButtonHeight(26);
    LabelMode = new QLabel(QStringLiteral("当前播出模式"), this);
    LabelMode->setObjectName(QStringLiteral("LabelMode"));
    LabelCurrentMode = new QLabel(this);
    LabelCurrentMode->setObjectName(QStringLiteral("LabelCurrentMode"));

    PC_Mode = new QTabWidget(this);
    PC_Mode->setObjectName(QStringLiteral("PC_Mode"));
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

    const int down = modeIndex == ModeTimedStart ? 0 : modeIndex == ModeSequence && !firstRowOnly ? 1 : -1;
    if (down < 0)
        otherMode_ = ScheduleModeWords().value(modeIndex);
    DTP_Time->setTime(down == 0 && fixedTime.isValid() ? fixedTime : QTime(clock.now().time().hour(), clock.now().time().minute(),
                                                                               clock.now().time().second()));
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
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    applyPageCaptions();
    NameUncaptionedControls(this);
}

void TEditModeForm::applyPageCaptions()
{
    QStringList captions;
    for (int page = 0; page < SBPanelMode->ButtonCount(); ++page)
        captions << PC_Mode->tabText(page);
    SBPanelMode->setButtonsCaption(captions);
    for (int page = 0; page < SBPanelMode->ButtonCount(); ++page) {
        SBPanelMode->button(page)->setText(captions.value(page));
    }
    showMode(SBPanelMode->DownIndex());
}

void TEditModeForm::SBPanelModeClick(int index)
{
    showMode(index);
}

void TEditModeForm::showMode(int index)
{
    PC_Mode->setCurrentIndex(index == kSequencePage ? kSequencePage : kTimedPage);
    PC_Mode->setEnabled(index >= 0);
    const QString shown = index >= 0 ? PC_Mode->tabText(index) : otherMode_;
    LabelCurrentMode->setText(shown);
}

int TEditModeForm::chosenMode() const
{
    switch (SBPanelMode->DownIndex()) {
    case kTimedPage: return ModeTimedStart;
    case kSequencePage: return ModeSequence;
    default: return -1;
    }
}

QTime TEditModeForm::chosenTime() const
{
    return DTP_Time->time();
}

void TEditModeForm::timeToSliders()
{
    const QTime t = DTP_Time->time();
    const QSignalBlocker h(TB_Hour), m(TB_Minute), s(TB_Second);
    TB_Hour->setValue(t.hour());
    TB_Minute->setValue(t.minute());
    TB_Second->setValue(t.second());
}

void TEditModeForm::slidersToTime()
{
    DTP_Time->setTime(QTime(TB_Hour->value(), TB_Minute->value(), TB_Second->value()));
}
