#pragma once

#include "editors/StationParameters.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// TEditTitleForm, "修改标题": one channel's title, start mode, logo file and
// logo position, and its on-air watch. Refuses a title that is empty or that
// the configuration file cannot hold, and watch durations the station would
// refuse at its start.
class TEditTitleForm : public QDialog {
    Q_OBJECT
public:
    using Warn = std::function<void(QWidget *parent, const QString &caption, const QString &text)>;
    // Returns the chosen picture, or "" when the operator cancelled.
    using ChooseFile = std::function<QString(QWidget *parent, const QString &current)>;

    // channelIndex: the channel's number from 0, for the messages.
    TEditTitleForm(const ChannelParameters &channel, const QString &programDir, Warn warn, ChooseFile chooseLogo,
                   QWidget *parent = nullptr, int channelIndex = 0);

    // The edited values; meaningful after the dialog was accepted.
    ChannelParameters channel() const;

    QLineEdit *EditTitle = nullptr;
    QComboBox *CB_StartMode = nullptr;      // 手动启动, 自动启动
    QLineEdit *EditLogoFile = nullptr;
    QPushButton *BtnLogoFile = nullptr;     // "..."
    QSpinBox *SE_LogoX = nullptr;           // 0 to 600
    QSpinBox *SE_LogoY = nullptr;           // 0 to 500
    QGroupBox *GB_Watch = nullptr;          // 播出监看
    QLineEdit *EditWatch[4] = {};           // seconds of black, freeze, silence, stall (WatchKind order); 0: off
    QCheckBox *CB_WatchDtr = nullptr;       // raise the play-signal port's DTR line while an alarm stands
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void buildWatchGroup(const ChannelParameters &channel);
    void BtnLogoFileClick();
    void BtnOKClick();

    Warn warn_;
    int channelIndex_ = 0;
    ChooseFile chooseLogo_;
};

// The picture chooser of the logo file: bitmaps only.
QString ChooseLogoBitmap(QWidget *parent, const QString &current);
