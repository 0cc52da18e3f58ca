#pragma once

#include "editors/StationParameters.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// TEditTitleForm, "修改标题": one channel's title, start mode, logo file and
// logo position. Refuses a title that is empty or that the configuration
// file cannot hold.
class TEditTitleForm : public QDialog {
    Q_OBJECT
public:
    using Warn = std::function<void(QWidget *parent, const QString &caption, const QString &text)>;
    // Returns the chosen picture, or "" when the operator cancelled.
    using ChooseFile = std::function<QString(QWidget *parent, const QString &current)>;

    TEditTitleForm(const ChannelParameters &channel, const QString &programDir, Warn warn, ChooseFile chooseLogo,
                   QWidget *parent = nullptr);

    // The edited values; meaningful after the dialog was accepted.
    ChannelParameters channel() const;

    QLineEdit *EditTitle = nullptr;
    QComboBox *CB_StartMode = nullptr;      // 手动启动, 自动启动
    QLineEdit *EditLogoFile = nullptr;
    QPushButton *BtnLogoFile = nullptr;     // "..."
    QSpinBox *SE_LogoX = nullptr;           // 0 to 600
    QSpinBox *SE_LogoY = nullptr;           // 0 to 500
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void BtnLogoFileClick();
    void BtnOKClick();

    Warn warn_;
    ChooseFile chooseLogo_;
};

// The picture chooser of the logo file: bitmaps only.
QString ChooseLogoBitmap(QWidget *parent, const QString &current);
