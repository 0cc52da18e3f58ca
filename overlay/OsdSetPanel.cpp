/*
 * Builds the overlay settings panel out of widgets with fixed object names, and finds those
 * widgets again by name. BuildOsdPanel sets each control's name, range and place in the layout.
 * OsdPageControls::find looks each one up under a window by that name plus a suffix, so a copied
 * panel whose controls carry numbered names can be bound the same way as the original.
 * ShowTrackBarHint rewrites a slider's label from the template kept in the label's tooltip.
 */
#include "overlay/OsdSetPanel.h"

#include "controls/ColorBox.h"
#include "controls/DesignedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// The range is inclusive, and a value set outside it is clamped by the spin box.
QSpinBox *spin(QWidget *parent, const char *name, int low, int high)
{
    auto *s = Named(new QSpinBox(parent), name);
    s->setRange(low, high);
    return s;
}

// With a page step of 1, a click on the groove or a Page key moves the slider by a single unit.
QSlider *trackBar(QWidget *parent, const char *name, int low, int high)
{
    auto *t = Named(new QSlider(Qt::Horizontal, parent), name);
    t->setRange(low, high);
    t->setPageStep(1);
    return t;
}

QPushButton *ellipsis(QWidget *parent, const char *name)
{
    auto *b = Named(new QPushButton(QStringLiteral("..."), parent), name);
    // Without auto-default, pressing Enter in the dialog does not click the chooser button.
    b->setAutoDefault(false);
    b->setFixedWidth(32);
    return b;
}

QLineEdit *fileField(QWidget *parent, const char *name)
{
    auto *edit = Named(new QLineEdit(parent), name);
    // The field is read-only, so a path arrives from its chooser button or from the record, never
    // from typing.
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

QWidget *BuildOsdPanel()
{
    // TOsdSetForm looks up the name "OsdPanel" on the first tab to clone it for further channels.
    auto *panel = Named(new QWidget, "OsdPanel");

    auto *params = Named(new QGroupBox(QStringLiteral("参数"), panel), "GroupBoxParams");
    auto *frame = Named(new TColorBox(TColorBox::Palette::Full, params), "ColorBoxFrame");
    auto *rect = Named(new TColorBox(TColorBox::Palette::Full, params), "ColorBoxRect");
    auto *text = Named(new TColorBox(TColorBox::Palette::Standard, params), "ColorBoxText");
    // Font sizes run from 15 to 48, and the scroll speed below runs from 2 to 20; stored values
    // outside these ranges are clamped when a page is filled.
    auto *fontSize = trackBar(params, "TrackBarFontSize", 15, 48);
    auto *fontName = Named(new QPushButton(params), "SB_FontName");
    fontName->setAutoDefault(false);
    auto *fontMissing = Named(new QLabel(QStringLiteral("本机没有此字体，以默认字体显示"), params), "LabelFontMissing");
    fontMissing->setStyleSheet(QStringLiteral("color: red"));
    // The label starts hidden and is shown only when the chosen font family is not installed.
    fontMissing->hide();
    auto *speed = trackBar(params, "TrackBarSpeed", 2, 20);
    // The tooltip keeps the caption with a %d placeholder, and ShowTrackBarHint rebuilds the label
    // text from it. The bracketed number in the initial text stays until the first hint is shown.
    auto *sizeLabel = MakeLabel(params, "LabelFontSize", QStringLiteral("文字大小[25]"), fontSize);
    sizeLabel->setToolTip(QStringLiteral("文字大小[%d]"));
    auto *speedLabel = MakeLabel(params, "LabelSpeed", QStringLiteral("滚动速度[4]"), speed);
    speedLabel->setToolTip(QStringLiteral("滚动速度[%d]"));
    auto *paramsGrid = new QGridLayout(params);
    paramsGrid->addWidget(MakeLabel(params, "LabelFrameColor", QStringLiteral("文字边框颜色"), frame), 0, 0);
    paramsGrid->addWidget(frame, 0, 1);
    paramsGrid->addWidget(MakeLabel(params, "LabelRectColor", QStringLiteral("文字背景颜色"), rect), 1, 0);
    paramsGrid->addWidget(rect, 1, 1);
    paramsGrid->addWidget(MakeLabel(params, "LabelTextColor", QStringLiteral("文字颜色"), text), 2, 0);
    paramsGrid->addWidget(text, 2, 1);
    paramsGrid->addWidget(sizeLabel, 3, 0);
    paramsGrid->addWidget(fontSize, 3, 1);
    paramsGrid->addWidget(MakeLabel(params, "LabelFontName", QStringLiteral("字体名称"), fontName), 4, 0);
    paramsGrid->addWidget(fontName, 4, 1);
    paramsGrid->addWidget(fontMissing, 5, 1);
    paramsGrid->addWidget(speedLabel, 6, 0);
    paramsGrid->addWidget(speed, 6, 1);

    auto *pictures = Named(new QGroupBox(QStringLiteral("图片"), panel), "GroupBoxPicture");
    auto *adFile = fileField(pictures, "EditAdFile");
    auto *adX = spin(pictures, "SpinEditADX", 0, 600);
    auto *adY = spin(pictures, "SpinEditADY", 0, 500);
    auto *pictureGrid = new QGridLayout(pictures);
    pictureGrid->addWidget(MakeLabel(pictures, "LabelAdFile", QStringLiteral("小图片广告："), adFile), 0, 0);
    pictureGrid->addWidget(adFile, 0, 1, 1, 3);
    pictureGrid->addWidget(ellipsis(pictures, "SB_AdFile"), 0, 4);
    pictureGrid->addWidget(MakeLabel(pictures, "LabelADX", QStringLiteral("X:"), adX), 1, 0);
    pictureGrid->addWidget(adX, 1, 1);
    pictureGrid->addWidget(MakeLabel(pictures, "LabelADY", QStringLiteral("Y:"), adY), 1, 2);
    pictureGrid->addWidget(adY, 1, 3);

    auto *crawl = Named(new QGroupBox(QStringLiteral("跑马灯广告"), panel), "GroupBoxCrawl");
    auto *osdText = Named(new QComboBox(crawl), "CB_OsdText");
    osdText->setEditable(true);
    // Typing does not add to the list here; a new text joins the shared list only when Apply keeps
    // it.
    osdText->setInsertPolicy(QComboBox::NoInsert);
    auto *textY = spin(crawl, "SpinEditTextX", -100, 500);
    auto *explain = Named(new QLabel(QStringLiteral("Y=0,滚动字幕在屏幕最下面，Y大于0,则滚动字幕向上移动Y个像素，Y小于零,则向下移动Y个像素。"), crawl),
                          "LabelExplain");
    explain->setWordWrap(true);
    auto *crawlGrid = new QGridLayout(crawl);
    crawlGrid->addWidget(MakeLabel(crawl, "LabelOsdText", QStringLiteral("文字："), osdText), 0, 0);
    crawlGrid->addWidget(osdText, 0, 1);
    crawlGrid->addWidget(ellipsis(crawl, "SB_OsdText"), 0, 2);
    crawlGrid->addWidget(MakeLabel(crawl, "LabelTextX", QStringLiteral("Y:"), textY), 1, 0);
    crawlGrid->addWidget(textY, 1, 1);
    crawlGrid->addWidget(explain, 2, 0, 1, 3);

    auto *stop = Named(new QGroupBox(QStringLiteral("停播画面设置"), panel), "GroupBoxStop");
    auto *stopFile = fileField(stop, "EditStopTVFile");
    // The display format matches the first format the dialog's stop time reader tries.
    auto *stopTime = Named(new QTimeEdit(stop), "DTP_StopTime");
    stopTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *stopGrid = new QGridLayout(stop);
    stopGrid->addWidget(MakeLabel(stop, "LabelStopFile", QStringLiteral("停播图片："), stopFile), 0, 0);
    stopGrid->addWidget(stopFile, 0, 1);
    stopGrid->addWidget(ellipsis(stop, "SB_StopFile"), 0, 2);
    stopGrid->addWidget(MakeLabel(stop, "LabelStopTime", QStringLiteral("停播时间："), stopTime), 1, 0);
    stopGrid->addWidget(stopTime, 1, 1);
    stopGrid->addWidget(Named(new QCheckBox(QStringLiteral("定时显示"), stop), "CB_TimeShow"), 2, 1);

    auto *choice = Named(new QGroupBox(QStringLiteral("选择"), panel), "GroupBoxChoice");
    auto *choiceLayout = new QHBoxLayout(choice);
    auto *checks = new QVBoxLayout;
    checks->addWidget(Named(new QCheckBox(QStringLiteral("显示台标"), choice), "CB_ShowLogo"));
    checks->addWidget(Named(new QCheckBox(QStringLiteral("显示跑马文字背景"), choice), "CB_ShowRect"));
    checks->addWidget(Named(new QCheckBox(QStringLiteral("显示跑马文字"), choice), "CB_ShowText"));
    checks->addWidget(Named(new QCheckBox(QStringLiteral("显示小图片广告"), choice), "CB_ShowAdImg"));
    choiceLayout->addLayout(checks);
    // The stored settings hold each group's button index, so reordering these buttons would change
    // what stored values mean.
    choiceLayout->addWidget(MakeRadioGroup(choice, "RG_InSideOsdDir", QStringLiteral("内嵌字幕显示"),
                                       {QStringLiteral("横方向 "), QStringLiteral("竖方向")}));
    choiceLayout->addWidget(MakeRadioGroup(choice, "RG_TimeType", QStringLiteral("时间显示"),
                                       {QStringLiteral("正点显示"), QStringLiteral("半点显示"), QStringLiteral("两者显示"),
                                        QStringLiteral("不显示")}));

    // The parameters box spans two rows, beside the pictures box and the crawl box stacked on top
    // of each other.
    auto *grid = new QGridLayout(panel);
    grid->addWidget(params, 0, 0, 2, 1);
    grid->addWidget(pictures, 0, 1);
    grid->addWidget(crawl, 1, 1);
    grid->addWidget(stop, 2, 0);
    grid->addWidget(choice, 2, 1);
    return panel;
}

bool OsdPageControls::find(QWidget *window, const QString &suffix)
{
    bool complete = true;
    // The control's type is deduced from the member's pointer type, so findChild also checks the
    // type. A widget with the right name but the wrong type counts as missing.
    auto look = [&](auto *&control, const char *name) {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
        control = window->findChild<Control *>(QString::fromLatin1(name) + suffix);
        // A missing control leaves its member null and makes the result false, but the lookups for
        // the remaining controls still run.
        complete = complete && control;
    };
    look(OsdPanel, "OsdPanel");
    look(ColorBoxFrame, "ColorBoxFrame");
    look(ColorBoxRect, "ColorBoxRect");
    look(ColorBoxText, "ColorBoxText");
    look(TrackBarFontSize, "TrackBarFontSize");
    look(LabelFontSize, "LabelFontSize");
    look(SB_FontName, "SB_FontName");
    look(LabelFontMissing, "LabelFontMissing");
    look(TrackBarSpeed, "TrackBarSpeed");
    look(LabelSpeed, "LabelSpeed");
    look(EditAdFile, "EditAdFile");
    look(SB_AdFile, "SB_AdFile");
    look(SpinEditADX, "SpinEditADX");
    look(SpinEditADY, "SpinEditADY");
    look(CB_OsdText, "CB_OsdText");
    look(SB_OsdText, "SB_OsdText");
    look(SpinEditTextX, "SpinEditTextX");
    look(EditStopTVFile, "EditStopTVFile");
    look(SB_StopFile, "SB_StopFile");
    look(DTP_StopTime, "DTP_StopTime");
    look(CB_TimeShow, "CB_TimeShow");
    look(CB_ShowLogo, "CB_ShowLogo");
    look(CB_ShowRect, "CB_ShowRect");
    look(CB_ShowText, "CB_ShowText");
    look(CB_ShowAdImg, "CB_ShowAdImg");
    look(RG_InSideOsdDir, "RG_InSideOsdDir");
    look(RG_TimeType, "RG_TimeType");
    return complete;
}

void ShowTrackBarHint(QLabel *label, int position)
{
    // The label's own text loses %d after the first call, which is why the template is always read
    // from the tooltip. For example, a template ending in "[%d]" with position 30 shows "[30]".
    QString hint = label->toolTip();
    label->setText(hint.replace(QLatin1String("%d"), QString::number(position)));
}
