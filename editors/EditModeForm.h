#pragma once

#include <QDialog>
#include <QTime>

class Clock;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class TSpeedButtonsPanel;

// TEditModeForm, "播出模式修改": chooses the play mode of one schedule row,
// a timed start at a time of day or in sequence. Row 0 is offered only the
// timed start. A row in any other mode opens with no mode chosen, and OK
// without a choice leaves the row as it was.
class TEditModeForm : public QDialog {
    Q_OBJECT
public:
    // modeIndex as ModeIndex gives it; fixedTime is shown for a timed start.
    TEditModeForm(int modeIndex, bool firstRowOnly, const QTime &fixedTime, const Clock &clock, QWidget *parent = nullptr);

    // 0 timed start, 2 in sequence, -1 none; meaningful after OK.
    int chosenMode() const;
    QTime chosenTime() const;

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
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void SBPanelModeClick(int index);
    void showMode(int index);
    void timeToSliders();
    void slidersToTime();

    const Clock &clock_;
    QString otherMode_;    // the word of a row in neither mode
};
