/*
 * Builds and runs the dialog for one overlay schedule entry. The constructor lays out the
 * controls, installs the real file dialog and text manager, loads the ready-made caption texts and
 * applies the given draft. Only then does it wire the controls, so the time picker and its hour,
 * minute and second sliders mirror each other, as do the step slider and spin box. modeChanged and
 * kindChanged show or hide controls and set the step range, and count mode forces the text kind.
 * draft() reads the controls back, and BtnOKClick checks that draft before accepting, adding a new
 * text to the saved list.
 */
#include "overlay/EditOsdForm.h"
#include "i18n/LanguageTexts.h"

#include "controls/AccessibleNames.h"
#include "controls/DesignedControls.h"
#include "i18n/Multilanguage.h"
#include "overlay/ChannelOverlayApply.h"
#include "overlay/OsdSetPanel.h"
#include "overlay/OsdTextForm.h"
#include "overlay/OsdTextList.h"
#include "platform/GbkText.h"
#include "platform/OperatorMessages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Builds a named slider from 0 to high. The time sliders use 23 for hours and 59 for minutes and
// seconds, the same ranges QTime accepts, so any slider position is a valid time for the picker.
QSlider *slider(QWidget *parent, const char *name, int high)
{
    auto *s = Named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(0, high);
    return s;
}

}  // namespace

TEditOsdForm::TEditOsdForm(Context context, bool editing, const OsdEntryDraft &draft, QWidget *parent)
    : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("TEditOsdForm"));
    setWindowTitle(QStringLiteral("添加字幕"));
    setModal(true);

    TimePickerStart = Named(new QTimeEdit(this), "TimePickerStart");
    TimePickerStart->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TB_HH = slider(this, "TB_HH", 23);
    TB_MM = slider(this, "TB_MM", 59);
    TB_SS = slider(this, "TB_SS", 59);
    SB_DSBCNow = Named(new QPushButton(QStringLiteral("当前时间"), this), "SB_DSBCNow");
    RG_PlayMode = MakeRadioGroup(this, "RG_PlayMode", QStringLiteral("字幕播出模式"), {QStringLiteral("时间模式"), QStringLiteral("次数模式")}, true);
    // No range is set here: modeChanged, run from setDraft, sets the range of both step controls
    // before the draft's value is applied.
    TB_Step = Named(new QSlider(Qt::Horizontal, this), "TB_Step");
    SpinEditStep = Named(new QSpinBox(this), "SpinEditStep");
    LabelDuration = MakeLabel(this, "LabelDuration", QStringLiteral("播放时长"), SpinEditStep);
    LabelCount = MakeLabel(this, "LabelCount", QStringLiteral("滚动次数"), TB_Step);
    LabelPos = Named(new QLabel(this), "LabelPos");
    RG_TI = MakeRadioGroup(this, "RG_TI", QString(), {QStringLiteral("文字"), QStringLiteral("图片")}, true);
    CBContent = Named(new QComboBox(this), "CBContent");
    CBContent->setEditable(true);
    CBContent->setInsertPolicy(QComboBox::NoInsert);
    SB_Texts = Named(new QPushButton(QStringLiteral("..."), this), "SB_Texts");
    LabelContent = MakeLabel(this, "LabelContent", QStringLiteral("字幕内容"), CBContent);
    EditFileName = Named(new QLineEdit(this), "EditFileName");
    EditFileName->setReadOnly(true);
    SB_FileName = Named(new QPushButton(QStringLiteral("..."), this), "SB_FileName");
    LabelFileName = MakeLabel(this, "LabelFileName", QStringLiteral("图片文件"), EditFileName);
    BtnOK = Named(new QPushButton(QStringLiteral("确定(&O)"), this), "BtnOK");
    BtnCancel = Named(new QPushButton(QStringLiteral("取消(&C)"), this), "BtnCancel");
    // With auto-default off, no button turns into the dialog's default when it gets focus, so
    // Enter in a button never fires it as a default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "LabelStart", QStringLiteral("开始时间"), TimePickerStart), 0, 0);
    grid->addWidget(TimePickerStart, 0, 1);
    grid->addWidget(SB_DSBCNow, 0, 2);
    grid->addWidget(MakeLabel(this, "LabelHH", QStringLiteral("时:"), TB_HH), 1, 0);
    grid->addWidget(TB_HH, 1, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "LabelMM", QStringLiteral("分:"), TB_MM), 2, 0);
    grid->addWidget(TB_MM, 2, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "LabelSS", QStringLiteral("秒:"), TB_SS), 3, 0);
    grid->addWidget(TB_SS, 3, 1, 1, 2);
    grid->addWidget(RG_PlayMode, 4, 0, 1, 3);
    auto *step = new QHBoxLayout;
    step->addWidget(LabelDuration);
    step->addWidget(LabelCount);
    step->addWidget(TB_Step, 1);
    step->addWidget(SpinEditStep);
    step->addWidget(LabelPos);
    grid->addLayout(step, 5, 0, 1, 3);
    grid->addWidget(RG_TI, 6, 0, 1, 3);
    grid->addWidget(LabelContent, 7, 0);
    grid->addWidget(CBContent, 7, 1);
    grid->addWidget(SB_Texts, 7, 2);
    grid->addWidget(LabelFileName, 8, 0);
    grid->addWidget(EditFileName, 8, 1);
    grid->addWidget(SB_FileName, 8, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Opens the file dialog on the given folder with only .bmp files listed. QFileDialog returns
    // an empty string on cancel, which the click handler below treats as keeping the current name.
    pickPicture = [](QWidget *owner, const QString &folder) {
        return QFileDialog::getOpenFileName(owner, QString(), folder, QStringLiteral("*.bmp (*.bmp)"));
    };
    // Runs the text list dialog modally on the same list file and returns the list it ends with;
    // the caller refills the content box from that list.
    manageTexts = [this](QWidget *owner) {
        TOsdTextForm manager(context_.textListFile, context_.programDir, owner);
        manager.exec();
        return manager.texts();
    };

    AttachMultilanguage(this, context_.programDir);
    // The language file holds the adding caption; the editing one follows the language test.
    if (editing)
        setWindowTitle(LanguageText("OsdEditCaption"));
    // The list is filled before setDraft, which only sets the edit text, so the box offers the
    // ready-made texts while still showing the draft's own content.
    CBContent->addItems(LoadOsdTextList(context_.textListFile));
    // The draft is applied before any connection below exists, so setting the controls here fires
    // none of the synchronising handlers.
    setDraft(draft);
    NameControlsForAccessibility(this);

    connect(TimePickerStart, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        // The blockers stop each slider from calling setTime back with a half-updated time while
        // the picker's time is copied in. Without them, going from 10:59:00 to 11:00:00 would
        // briefly push 11:59:00 into the picker.
        const QSignalBlocker h(TB_HH), m(TB_MM), s(TB_SS);
        TB_HH->setValue(t.hour());
        TB_MM->setValue(t.minute());
        TB_SS->setValue(t.second());
    });
    // Each slider rebuilds the whole time from all three sliders. The picker's timeChanged then
    // copies the same values back under blockers, which ends the round trip.
    for (QSlider *part : {TB_HH, TB_MM, TB_SS}) {
        connect(part, &QSlider::valueChanged, this,
                [this] { TimePickerStart->setTime(QTime(TB_HH->value(), TB_MM->value(), TB_SS->value())); });
    }
    connect(SB_DSBCNow, &QPushButton::clicked, this, [this] { TimePickerStart->setTime(context_.now()); });
    // Only the button that turns on reacts, so a switch runs modeChanged once rather than also for
    // the button turning off.
    for (QRadioButton *item : RG_PlayMode->findChildren<QRadioButton *>())
        connect(item, &QRadioButton::toggled, this, [this](bool on) { if (on) modeChanged(); });
    for (QRadioButton *item : RG_TI->findChildren<QRadioButton *>())
        connect(item, &QRadioButton::toggled, this, [this](bool on) { if (on) kindChanged(); });
    // Both step controls go through showValue, which copies the value to the other control and
    // refreshes the label.
    connect(TB_Step, &QSlider::valueChanged, this, &TEditOsdForm::showValue);
    connect(SpinEditStep, &QSpinBox::valueChanged, this, &TEditOsdForm::showValue);
    // The typed text is saved first and restored after the refill, because clear() also empties
    // the edit text of an editable box.
    connect(SB_Texts, &QPushButton::clicked, this, [this] {
        const QString text = CBContent->currentText();
        CBContent->clear();
        CBContent->addItems(manageTexts(this));
        CBContent->setEditText(text);
    });
    connect(SB_FileName, &QPushButton::clicked, this, [this] {
        // Image/ is appended to programDir with no separator of its own. An empty result is a
        // cancel and keeps the previous name.
        const QString file = pickPicture(this, context_.programDir + QStringLiteral("Image/"));
        if (!file.isEmpty())
            EditFileName->setText(file);
    });
    connect(BtnOK, &QPushButton::clicked, this, &TEditOsdForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditOsdForm::setDraft(const OsdEntryDraft &draft)
{
    // The sliders are also set directly here, because the picker-to-slider connection is made only
    // after the constructor calls setDraft.
    TimePickerStart->setTime(draft.start);
    TB_HH->setValue(draft.start.hour());
    TB_MM->setValue(draft.start.minute());
    TB_SS->setValue(draft.start.second());
    // The kind is set before the mode, and a picture draft always opens in time mode. Count mode
    // would make modeChanged switch the kind back to text.
    SetRadioGroupIndex(RG_TI, draft.picture ? 1 : 0);
    SetRadioGroupIndex(RG_PlayMode, draft.countMode && !draft.picture ? 1 : 0);
    // Both handlers are called directly because no toggle signal is connected yet. They set the
    // step range before the value goes in, so the value is clamped to the mode's limits and not to
    // a control's earlier range.
    modeChanged();
    kindChanged();
    TB_Step->setValue(draft.value);
    SpinEditStep->setValue(draft.value);
    // The setValue calls above emit signals that nothing is connected to yet, so LabelPos is
    // refreshed here explicitly.
    showValue(SpinEditStep->value());
    if (draft.picture)
        EditFileName->setText(draft.content);
    else
        CBContent->setEditText(draft.content);
}

void TEditOsdForm::modeChanged()
{
    // In count mode the step range switches to the pass limits and the count caption replaces the
    // duration caption. The kind is forced to text and the kind choice is disabled, since count
    // mode is for texts only.
    const bool count = RadioGroupIndex(RG_PlayMode) == 1;
    const int high = count ? kOsdMaxPasses : kOsdMaxSeconds;
    const int low = count ? kOsdMinPasses : kOsdMinSeconds;
    TB_Step->setRange(low, high);
    SpinEditStep->setRange(low, high);
    LabelDuration->setVisible(!count);
    LabelCount->setVisible(count);
    if (count)
        SetRadioGroupIndex(RG_TI, 0);
    RG_TI->setEnabled(!count);
    kindChanged();
    // setRange has already clamped the spin box into the new range; re-showing that value brings
    // the slider and label into line with it.
    showValue(SpinEditStep->value());
}

void TEditOsdForm::kindChanged()
{
    const bool picture = RadioGroupIndex(RG_TI) == 1;
    LabelContent->setVisible(!picture);
    CBContent->setVisible(!picture);
    SB_Texts->setVisible(!picture);
    LabelFileName->setVisible(picture);
    EditFileName->setVisible(picture);
    SB_FileName->setVisible(picture);
}

void TEditOsdForm::showValue(int value)
{
    // The blockers keep the two step controls from re-entering showValue through each other.
    const QSignalBlocker a(TB_Step), b(SpinEditStep);
    TB_Step->setValue(value);
    SpinEditStep->setValue(value);
    const bool count = RadioGroupIndex(RG_PlayMode) == 1;
    // The label reads the spin box after setting it, so it shows the clamped value. For example,
    // 15 shows as "15" in count mode and "15(s)" in time mode.
    LabelPos->setText(count ? QString::number(SpinEditStep->value()) : QStringLiteral("%1(s)").arg(SpinEditStep->value()));
}

OsdEntryDraft TEditOsdForm::draft() const
{
    OsdEntryDraft d;
    d.start = TimePickerStart->time();
    d.countMode = RadioGroupIndex(RG_PlayMode) == 1;
    d.picture = RadioGroupIndex(RG_TI) == 1;
    d.value = SpinEditStep->value();
    // Content comes from whichever control the kind uses and is trimmed, so text made only of
    // spaces counts as empty.
    d.content = d.picture ? EditFileName->text().trimmed() : CBContent->currentText().trimmed();
    return d;
}

void TEditOsdForm::BtnOKClick()
{
    // Checks run in order: unsavable characters, then empty content, then a missing picture or a
    // new text. Any refusal keeps the dialog open and focuses the control for the current kind.
    const OsdEntryDraft d = draft();
    if (const std::optional<UnsavableText> bad = FindUnsavableText({d.content})) {
        context_.messages->warning(this, windowTitle(),
                                   LanguageText("OsdEntryCharacterRefused")
                                       .arg(bad->text, CharacterForMessage(bad->character)));
        if (d.picture)
            SB_FileName->setFocus();
        else
            CBContent->setFocus();
        return;
    }
    if (d.picture) {
        // Empty content is refused silently; only the focus moves.
        if (d.content.isEmpty()) {
            SB_FileName->setFocus();
            return;
        }
        if (!IsPictureFile(d.content)) {
            context_.messages->warning(this, windowTitle(),
                                       LanguageText("PictureMissing").arg(d.content));
            SB_FileName->setFocus();
            return;
        }
    } else {
        if (d.content.isEmpty()) {
            CBContent->setFocus();
            return;
        }
        // A text not yet in the list is appended, and the whole list is written back to
        // textListFile so later editors offer it too.
        if (CBContent->findText(d.content, Qt::MatchExactly) < 0) {
            CBContent->addItem(d.content);
            QStringList items;
            for (int i = 0; i < CBContent->count(); ++i)
                items << CBContent->itemText(i);
            SaveOsdTextList(context_.textListFile, items);
        }
    }
    accept();
}
