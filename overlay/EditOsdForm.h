#pragma once

#include "overlay/OsdDesign.h"

#include <QDialog>

#include <functional>

class OperatorMessages;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;

// TEditOsdForm, "添加字幕" or "编辑字幕": one entry of an overlay schedule.
// The start time and its three sliders move together, as do the duration or
// pass slider and its spin box; count mode is for texts only.
class TEditOsdForm : public QDialog {
    Q_OBJECT
public:
    struct Context {
        QString textListFile;       // the ready-made crawl texts
        QString programDir;         // holds "Image/" and "Lang/"
        OperatorMessages *messages = nullptr;
        bool english = false;       // the language test, for the editor's own messages
        std::function<QTime()> now;
    };

    TEditOsdForm(Context context, bool editing, const OsdEntryDraft &draft, QWidget *parent = nullptr);

    QTimeEdit *TimePickerStart = nullptr;
    QSlider *TB_HH = nullptr;
    QSlider *TB_MM = nullptr;
    QSlider *TB_SS = nullptr;
    QPushButton *SB_DSBCNow = nullptr;
    QGroupBox *RG_PlayMode = nullptr;
    QLabel *LabelDuration = nullptr;    // "播放时长", shown in time mode
    QLabel *LabelCount = nullptr;       // "滚动次数", shown in count mode
    QSlider *TB_Step = nullptr;
    QSpinBox *SpinEditStep = nullptr;
    QLabel *LabelPos = nullptr;
    QGroupBox *RG_TI = nullptr;
    QLabel *LabelContent = nullptr;
    QComboBox *CBContent = nullptr;
    QPushButton *SB_Texts = nullptr;
    QLabel *LabelFileName = nullptr;
    QLineEdit *EditFileName = nullptr;
    QPushButton *SB_FileName = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // The entry as the editor holds it.
    OsdEntryDraft draft() const;

    // The common dialogs, replaced by tests. An empty file name is a cancel.
    std::function<QString(QWidget *parent, const QString &folder)> pickPicture;
    std::function<QStringList(QWidget *parent)> manageTexts;  // the caption text manager; returns its list

private:
    void setDraft(const OsdEntryDraft &draft);
    void modeChanged();
    void kindChanged();
    void showValue(int value);
    void BtnOKClick();

    Context context_;
};
