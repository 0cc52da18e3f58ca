#include "editors/EditTitleForm.h"

#include "editors/AccessibleNames.h"
#include "i18n/LanguageTexts.h"
#include "i18n/Multilanguage.h"
#include "platform/GbkText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString ChooseLogoBitmap(QWidget *parent, const QString &current)
{
    return QFileDialog::getOpenFileName(parent, QString(), QFileInfo(current).absolutePath(),
                                        QStringLiteral("256 Bitmap (*.bmp)"));
}

TEditTitleForm::TEditTitleForm(const ChannelParameters &channel, const QString &programDir, Warn warn,
                               ChooseFile chooseLogo, QWidget *parent)
    : QDialog(parent), warn_(std::move(warn)), chooseLogo_(std::move(chooseLogo))
{
    setObjectName(QStringLiteral("TEditTitleForm"));
    setWindowTitle(QStringLiteral("修改标题"));
    setModal(true);

    EditTitle = new QLineEdit(channel.title, this);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    CB_StartMode = new QComboBox(this);
    CB_StartMode->setObjectName(QStringLiteral("CB_StartMode"));
    CB_StartMode->addItems({QStringLiteral("手动启动"), QStringLiteral("自动启动")});
    CB_StartMode->setCurrentIndex(channel.startUp ? 1 : 0);
    EditLogoFile = new QLineEdit(channel.logoFile, this);
    EditLogoFile->setObjectName(QStringLiteral("EditLogoFile"));
    BtnLogoFile = button(this, "BtnLogoFile", QStringLiteral("..."));
    SE_LogoX = new QSpinBox(this);
    SE_LogoX->setObjectName(QStringLiteral("SE_LogoX"));
    SE_LogoX->setRange(0, 600);
    SE_LogoX->setValue(channel.logoX);
    SE_LogoY = new QSpinBox(this);
    SE_LogoY->setObjectName(QStringLiteral("SE_LogoY"));
    SE_LogoY->setRange(0, 500);
    SE_LogoY->setValue(channel.logoY);
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"));

    auto *grid = new QGridLayout;
    auto *titleLabel = new QLabel(QStringLiteral("标题名称："), this);  // the edit's own label
    titleLabel->setBuddy(EditTitle);
    auto *logoLabel = new QLabel(QStringLiteral("台标文件："), this);
    logoLabel->setBuddy(EditLogoFile);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(EditTitle, 0, 1, 1, 2);
    grid->addWidget(namedLabel(this, "LabelStartMode", QStringLiteral("启动方式："), CB_StartMode), 1, 0);
    grid->addWidget(CB_StartMode, 1, 1, 1, 2);
    grid->addWidget(logoLabel, 2, 0);
    grid->addWidget(EditLogoFile, 2, 1);
    grid->addWidget(BtnLogoFile, 2, 2);
    grid->addWidget(namedLabel(this, "LabelLogoX", QStringLiteral("屏幕X:"), SE_LogoX), 3, 0);
    grid->addWidget(SE_LogoX, 3, 1, 1, 2);
    grid->addWidget(namedLabel(this, "LabelLogoY", QStringLiteral("屏幕Y:"), SE_LogoY), 4, 0);
    grid->addWidget(SE_LogoY, 4, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BtnLogoFile, &QPushButton::clicked, this, &TEditTitleForm::BtnLogoFileClick);
    connect(BtnOK, &QPushButton::clicked, this, &TEditTitleForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    AttachMultilanguage(this, programDir);
    NameControlsForAccessibility(this);
}

ChannelParameters TEditTitleForm::channel() const
{
    return {EditTitle->text().trimmed(), CB_StartMode->currentIndex() == 1, EditLogoFile->text(), SE_LogoX->value(),
            SE_LogoY->value()};
}

void TEditTitleForm::BtnLogoFileClick()
{
    const QString file = chooseLogo_ ? chooseLogo_(this, EditLogoFile->text()) : QString();
    if (!file.isEmpty())
        EditLogoFile->setText(file);
}

void TEditTitleForm::BtnOKClick()
{
    // The configuration file keeps no spaces around a value.
    const QString title = EditTitle->text().trimmed();
    QString refusal;
    if (title.isEmpty())
        refusal = QStringLiteral("标题名称不能为空！");
    else if (gbkToUnicode(unicodeToGbk(title)) != title)
        refusal = LanguageText("TitleCharacterRefused");
    if (!refusal.isEmpty()) {
        if (warn_)
            warn_(this, windowTitle(), refusal);
        EditTitle->setFocus();
        return;
    }
    accept();
}
