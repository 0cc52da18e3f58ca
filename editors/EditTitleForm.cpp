/*
 * Edits one channel's title, start mode, logo file and position, and its on-air watch durations
 * with the DTR switch. The constructor fills the widgets from the given ChannelParameters, with
 * buildWatchGroup building the watch box, and channel() reads the widgets back into a new
 * ChannelParameters. BtnOKClick checks the title first and then the watch values, and accepts only
 * when both pass. Warnings and the logo picker go through the Warn and ChooseFile callbacks. When
 * either callback is empty, its warning is skipped or the "..." button does nothing.
 */
#include "editors/EditTitleForm.h"

#include "editors/AccessibleNames.h"
#include "i18n/LanguageTexts.h"
#include "i18n/Multilanguage.h"
#include "platform/GbkText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The object name lets the label be found by name, and the buddy makes the label's shortcut move
// focus to its field.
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
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them;
    // turning that off keeps Enter from pressing OK or cancel.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString ChooseLogoBitmap(QWidget *parent, const QString &current)
{
    // Opens in the folder of the current logo file and returns an empty string when the operator
    // cancels, which BtnLogoFileClick treats as no change.
    return QFileDialog::getOpenFileName(parent, QString(), QFileInfo(current).absolutePath(),
                                        QStringLiteral("256 Bitmap (*.bmp)"));
}

TEditTitleForm::TEditTitleForm(const ChannelParameters &channel, const QString &programDir, Warn warn,
                               ChooseFile chooseLogo, QWidget *parent, int channelIndex)
    : QDialog(parent), warn_(std::move(warn)), channelIndex_(channelIndex), chooseLogo_(std::move(chooseLogo))
{
    setObjectName(QStringLiteral("TEditTitleForm"));
    setWindowTitle(QStringLiteral("修改标题"));
    setModal(true);

    EditTitle = new QLineEdit(channel.title, this);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    CB_StartMode = new QComboBox(this);
    CB_StartMode->setObjectName(QStringLiteral("CB_StartMode"));
    CB_StartMode->addItems({QStringLiteral("手动启动"), QStringLiteral("自动启动")});
    // Index 1 is "自动启动" and stands for startUp; channel() maps back with the same index test.
    CB_StartMode->setCurrentIndex(channel.startUp ? 1 : 0);
    EditLogoFile = new QLineEdit(channel.logoFile, this);
    EditLogoFile->setObjectName(QStringLiteral("EditLogoFile"));
    BtnLogoFile = button(this, "BtnLogoFile", QStringLiteral("..."));
    SE_LogoX = new QSpinBox(this);
    SE_LogoX->setObjectName(QStringLiteral("SE_LogoX"));
    // The range is set before the value because a QSpinBox starts limited to 0..99, so a stored X
    // of 350 would otherwise come in as 99. A stored value above 600 is still clamped and goes
    // back clamped through channel().
    SE_LogoX->setRange(0, 600);
    SE_LogoX->setValue(channel.logoX);
    SE_LogoY = new QSpinBox(this);
    SE_LogoY->setObjectName(QStringLiteral("SE_LogoY"));
    SE_LogoY->setRange(0, 500);
    SE_LogoY->setValue(channel.logoY);
    buildWatchGroup(channel);
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"));

    // Column 0 holds the labels and columns 1 and 2 the fields. Only the logo row splits them,
    // with the edit in column 1 and "..." in column 2; every other field spans both columns.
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
    // GB_Watch already exists here because buildWatchGroup ran before the layout was built.
    layout->addWidget(GB_Watch);
    layout->addLayout(buttons);

    connect(BtnLogoFile, &QPushButton::clicked, this, &TEditTitleForm::BtnLogoFileClick);
    connect(BtnOK, &QPushButton::clicked, this, &TEditTitleForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both calls run last, once every child widget exists.
    AttachMultilanguage(this, programDir);
    NameControlsForAccessibility(this);
}

// The durations of the four alarms, as the station reads them from the channel's section.
void TEditTitleForm::buildWatchGroup(const ChannelParameters &channel)
{
    GB_Watch = new QGroupBox(QStringLiteral("播出监看"), this);
    GB_Watch->setObjectName(QStringLiteral("GB_Watch"));
    // The names, the captions and EditWatch share one index order.
    static const char *const names[4] = {"EditWatchBlack", "EditWatchFreeze", "EditWatchSilence", "EditWatchStall"};
    const QString captions[4] = {QStringLiteral("黑场（秒）："), QStringLiteral("画面静止（秒）："),
                                 QStringLiteral("无声（秒）："), QStringLiteral("输出停止（秒）：")};
    auto *grid = new QGridLayout(GB_Watch);
    for (int k = 0; k < 4; ++k) {
        EditWatch[k] = new QLineEdit(channel.watch.seconds[std::size_t(k)], GB_Watch);
        EditWatch[k]->setObjectName(QString::fromLatin1(names[k]));
        // Only the length is limited here; whether the text is an acceptable number is decided at
        // OK by RefusedWatchValue.
        EditWatch[k]->setMaxLength(8);
        auto *label = new QLabel(captions[k], GB_Watch);  // the edit's own label
        label->setBuddy(EditWatch[k]);
        // Two pairs per row: k=0 goes to row 0, columns 0/1; k=1 to row 0, columns 2/3; k=2 to row
        // 1, columns 0/1; k=3 to row 1, columns 2/3. Rows 2 and 3 are left for the DTR box and the
        // note.
        grid->addWidget(label, k / 2, (k % 2) * 2);
        grid->addWidget(EditWatch[k], k / 2, (k % 2) * 2 + 1);
    }
    CB_WatchDtr = new QCheckBox(QStringLiteral("告警时置串口 DTR 信号（告警灯或蜂鸣器）"), GB_Watch);
    CB_WatchDtr->setObjectName(QStringLiteral("CB_WatchDtr"));
    CB_WatchDtr->setChecked(channel.watch.dtr);
    auto *note = new QLabel(QStringLiteral("故障持续这么多秒后告警，0 为不监看。"), GB_Watch);
    note->setObjectName(QStringLiteral("LabelWatchNote"));
    note->setWordWrap(true);
    grid->addWidget(CB_WatchDtr, 2, 0, 1, 4);
    grid->addWidget(note, 3, 0, 1, 4);
}

// Reads the widgets as they stand, with the title and watch texts trimmed but the logo path taken
// as typed. BtnOKClick also calls this to check the watch values before accepting.
ChannelParameters TEditTitleForm::channel() const
{
    WatchEntry watch;
    for (int k = 0; k < 4; ++k)
        watch.seconds[std::size_t(k)] = EditWatch[k]->text().trimmed();
    watch.dtr = CB_WatchDtr->isChecked();
    return {EditTitle->text().trimmed(), CB_StartMode->currentIndex() == 1, EditLogoFile->text(), SE_LogoX->value(),
            SE_LogoY->value(), watch};
}

void TEditTitleForm::BtnLogoFileClick()
{
    // Without a chooser, or when the chooser returns an empty string, the logo field keeps its
    // text.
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
        // With no warn callback the refusal is silent, but the focus still moves and the dialog
        // stays open.
        if (warn_)
            warn_(this, windowTitle(), refusal);
        EditTitle->setFocus();
        return;
    }
    const WatchEntry watch = channel().watch;
    // A non-negative result is the index of the refused watch entry and is used straight into
    // EditWatch. Its text is selected so the operator can retype it at once.
    if (const int refused = RefusedWatchValue(watch); refused >= 0) {
        if (warn_)
            warn_(this, windowTitle(), RefuseWatchEntry(channelIndex_, watch));
        EditWatch[refused]->setFocus();
        EditWatch[refused]->selectAll();
        return;
    }
    accept();
}
