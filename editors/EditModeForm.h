#pragma once

#include <QDialog>
#include <QTime>

class Clock;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class TSpeedButtonsPanel;

// TEditModeForm, "播出模式修改": chooses the play mode of one schedule row,
// a timed start at a time of day or in sequence. Row 0 is offered only the
// timed start. A row in any other mode opens with no mode chosen, and OK
// without a choice leaves the row as it was. A timed relay ("定时转播") is
// offered alone: its live source, set time and length, OK only while the
// source is one that can be relayed.
class TEditModeForm : public QDialog {
    Q_OBJECT
public:
    // modeIndex as ModeIndex gives it; fixedTime is shown for a timed start.
    TEditModeForm(int modeIndex, bool firstRowOnly, const QTime &fixedTime, const Clock &clock, QWidget *parent = nullptr);

    // 0 timed start, 2 in sequence, 7 timed relay, -1 none; meaningful after OK.
    int chosenMode() const;
    QTime chosenTime() const;
    // A timed relay: what the relay page shows at first, and what it holds.
    void setRelay(const QString &source, const QTime &start, int lengthSeconds);
    QString chosenSource() const;
    int chosenLengthSeconds() const;

    // Call once the language texts are in place: the buttons and the label follow the page captions.
    void applyPageCaptions();

    TSpeedButtonsPanel *SBPanelMode = nullptr;
    QLabel *LabelMode = nullptr;           // "当前播出模式"
    QLabel *LabelCurrentMode = nullptr;    // the pressed button's caption
    QTabWidget *PC_Mode = nullptr;         // pages "定时播出" and "顺播"
    QTimeEdit *DTP_Time = nullptr;
    QSlider *TB_Hour = nullptr;
    QSlider *TB_Minute = nullptr;
    QSlider *TB_Second = nullptr;
    QPushButton *SB_Now = nullptr;
    QLabel *LabelTimed = nullptr;
    QLabel *LabelSequence = nullptr;
    QLabel *LabelRelaySource = nullptr;
    QLineEdit *ED_RelaySource = nullptr;
    QLabel *LabelRelayStart = nullptr;
    QTimeEdit *DTP_RelayStart = nullptr;
    QLabel *LabelRelayLength = nullptr;
    QTimeEdit *DTP_RelayLength = nullptr;
    QLabel *LabelRelayProblem = nullptr;   // why the source cannot be relayed; empty when it can
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void SBPanelModeClick(int index);
    void showMode(int index);
    void timeToSliders();
    void slidersToTime();
    int pageOf(int button) const;
    void checkRelay();

    const Clock &clock_;
    QString otherMode_;    // the word of a row in neither mode
    bool relayOnly_ = false;
};
