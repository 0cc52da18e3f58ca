// The overlay settings dialog driven as an operator would: each page shows its
// channel's record, Apply and Save take every field of the current page only.
#include "OverlayFormsFixture.h"

#include "platform/GbkText.h"
#include "platform/ProfileFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Returns the index-th radio button among the group's children, in the order findChildren lists
// them. The tests take this as the order of the group's options.
QRadioButton *radio(QGroupBox *group, int index)
{
    return group->findChildren<QRadioButton *>().at(index);
}

}  // namespace

// Runs once with channel 0 and once with channel 1; see the instantiation below.
class OsdSetPages : public OverlayFormsFixture, public ::testing::WithParamInterface<int> {
protected:
    // Values no default has, different for each channel.
    void giveDistinctValues(int k)
    {
        TPlayerProperty &c = station.channels[std::size_t(k)];
        c.FrameColor = 0x00FF00;
        c.RectColor = 0x123456 + std::uint32_t(k);
        c.TextColor = 0x0000FF;
        c.FontSize = 30 + k;
        c.FontName = QStringLiteral("Font %1").arg(k);
        c.OsdSpeed = 7 + k;
        c.ADImage = bitmap(QStringLiteral("ad%1.bmp").arg(k), 40, 20);
        c.ADImageWidth = 40;
        c.ADImageHeight = 20;
        c.ADX = 100 + k;
        c.ADY = 200 + k;
        c.Content = QStringLiteral("新闻 %1").arg(k);
        c.TextDistance = -50 + k;
        c.StopTVFile = bitmap(QStringLiteral("stop%1.bmp").arg(k), 8, 8);
        c.StopTVTime = QStringLiteral("21:30:1%1").arg(k);
        c.TimeStopTV = true;
        c.VisibleLogo = false;
        c.VisibleRect = true;
        c.VisibleText = false;
        c.VisibleAdImg = true;
        c.InSideOsdDir = 1;
        c.ShowTimeMode = 3;
    }
};

TEST_P(OsdSetPages, PageShowsItsChannelAndSaveWritesEveryField)
{
    const int k = GetParam();
    const int other = 1 - k;
    giveDistinctValues(0);
    giveDistinctValues(1);
    // The other channel's record is copied before the dialog opens, so the test can later prove
    // that Save left it alone.
    const TPlayerProperty untouched = station.channels[std::size_t(other)];
    open(k);
    ASSERT_EQ(form->pageCount(), 2);
    // open(k) makes k the main window's channel, and the tab with that index is the one that comes
    // up.
    EXPECT_EQ(form->PC_OsdSet->currentIndex(), k) << "the main window's channel comes up first";
    EXPECT_EQ(form->PC_OsdSet->tabText(1), QStringLiteral("West"));

    const OsdPageControls &p = page(k);
    // The controls of the second page carry a "1" suffix on their object names.
    EXPECT_EQ(p.SpinEditADX->objectName(), k == 0 ? QStringLiteral("SpinEditADX") : QStringLiteral("SpinEditADX1"));
    EXPECT_EQ(p.ColorBoxFrame->colour(), 0x00FF00u);
    EXPECT_EQ(p.ColorBoxRect->colour(), 0x123456u + std::uint32_t(k)) << "a colour the box lacks is kept";
    EXPECT_EQ(p.ColorBoxText->colour(), 0x0000FFu);
    EXPECT_EQ(p.TrackBarFontSize->value(), 30 + k);
    // The labels show the current value in brackets after their caption.
    EXPECT_EQ(p.LabelFontSize->text(), QStringLiteral("文字大小[%1]").arg(30 + k));
    EXPECT_EQ(p.SB_FontName->text(), QStringLiteral("Font %1").arg(k));
    EXPECT_EQ(p.TrackBarSpeed->value(), 7 + k);
    EXPECT_EQ(p.LabelSpeed->text(), QStringLiteral("滚动速度[%1]").arg(7 + k));
    EXPECT_EQ(p.EditAdFile->text(), station.channels[std::size_t(k)].ADImage);
    EXPECT_EQ(p.SpinEditADX->value(), 100 + k);
    EXPECT_EQ(p.SpinEditADY->value(), 200 + k);
    EXPECT_EQ(p.CB_OsdText->currentText(), QStringLiteral("新闻 %1").arg(k));
    EXPECT_EQ(p.SpinEditTextX->value(), -50 + k);
    EXPECT_EQ(p.EditStopTVFile->text(), station.channels[std::size_t(k)].StopTVFile);
    EXPECT_EQ(p.DTP_StopTime->time(), QTime(21, 30, 10 + k));
    EXPECT_TRUE(p.CB_TimeShow->isChecked());
    EXPECT_FALSE(p.CB_ShowLogo->isChecked());
    EXPECT_TRUE(p.CB_ShowRect->isChecked());
    EXPECT_FALSE(p.CB_ShowText->isChecked());
    EXPECT_TRUE(p.CB_ShowAdImg->isChecked());
    EXPECT_EQ(RadioGroupIndex(p.RG_InSideOsdDir), 1);
    EXPECT_EQ(RadioGroupIndex(p.RG_TimeType), 3);

    // The operator changes every control of the page.
    p.ColorBoxFrame->setCurrentIndex(p.ColorBoxFrame->findText(QStringLiteral("White")));
    // pickCustom replaces the colour dialog. Choosing entry 0 and emitting activated(0) goes
    // through it and yields 0xABCDEF.
    p.ColorBoxRect->pickCustom = [](QWidget *, std::uint32_t) { return std::optional<std::uint32_t>(0xABCDEF); };
    p.ColorBoxRect->setCurrentIndex(0);
    emit p.ColorBoxRect->activated(0);
    // The font hook's choice sets three things at once: the font name, the size track bar (20) and
    // the text colour (0xFF0000, seen as TextColor after the save).
    form->pickFont = [](QWidget *, const FontChoice &) { return std::optional<FontChoice>({"Chosen Font", 20, 0xFF0000}); };
    p.SB_FontName->click();
    p.TrackBarSpeed->setValue(12);
    const QString newAd = bitmap(QStringLiteral("new-ad.bmp"), 64, 32);
    const QString newStop = bitmap(QStringLiteral("new-stop.bmp"), 16, 16);
    // Each picture button calls pickPicture. The chosen file's size, 64 by 32, is what ends up in
    // ADImageWidth and ADImageHeight.
    form->pickPicture = [&](QWidget *, const QString &) { return newAd; };
    p.SB_AdFile->click();
    form->pickPicture = [&](QWidget *, const QString &) { return newStop; };
    p.SB_StopFile->click();
    // 700 and, further down, -200 are beyond the accepted ranges. The saved record shows 600 and
    // -100.
    p.SpinEditADX->setValue(700);
    p.SpinEditADY->setValue(250);
    p.CB_OsdText->setEditText(QStringLiteral("快讯 %1").arg(k));
    p.SpinEditTextX->setValue(-200);
    p.DTP_StopTime->setTime(QTime(6, 5, 4));
    // Each click flips a box from the state giveDistinctValues gave it.
    p.CB_TimeShow->click();
    p.CB_ShowLogo->click();
    p.CB_ShowRect->click();
    p.CB_ShowText->click();
    p.CB_ShowAdImg->click();
    radio(p.RG_InSideOsdDir, 0)->click();
    radio(p.RG_TimeType, 1)->click();
    EXPECT_EQ(p.LabelSpeed->text(), QStringLiteral("滚动速度[12]"));
    EXPECT_EQ(p.LabelFontSize->text(), QStringLiteral("文字大小[20]"));

    form->SB_Save->click();

    const TPlayerProperty &c = station.channels[std::size_t(k)];
    EXPECT_EQ(c.FrameColor, 0xFFFFFFu);
    EXPECT_EQ(c.RectColor, 0xABCDEFu);
    EXPECT_EQ(c.TextColor, 0xFF0000u);
    EXPECT_EQ(c.FontSize, 20);
    EXPECT_EQ(c.FontName, QStringLiteral("Chosen Font"));
    EXPECT_EQ(c.OsdSpeed, 12);
    EXPECT_EQ(c.ADImage, newAd);
    EXPECT_EQ(c.ADImageWidth, 64);
    EXPECT_EQ(c.ADImageHeight, 32);
    EXPECT_EQ(c.ADX, 600) << "held to the range";
    EXPECT_EQ(c.ADY, 250);
    EXPECT_EQ(c.Content, QStringLiteral("快讯 %1").arg(k));
    EXPECT_EQ(c.TextDistance, -100) << "held to the range";
    EXPECT_EQ(c.StopTVFile, newStop);
    EXPECT_EQ(c.StopTVTime, QStringLiteral("06:05:04"));
    EXPECT_FALSE(c.TimeStopTV);
    EXPECT_TRUE(c.VisibleLogo);
    EXPECT_FALSE(c.VisibleRect);
    EXPECT_TRUE(c.VisibleText);
    EXPECT_FALSE(c.VisibleAdImg);
    EXPECT_EQ(c.InSideOsdDir, 0);
    EXPECT_EQ(c.ShowTimeMode, 1);
    // Only the saved channel is marked as having changed overlays.
    EXPECT_TRUE(core->channel(k).overlayDirty);

    const TPlayerProperty &o = station.channels[std::size_t(other)];
    EXPECT_EQ(o.Content, untouched.Content);
    EXPECT_EQ(o.ADX, untouched.ADX);
    EXPECT_EQ(o.FontName, untouched.FontName);
    EXPECT_FALSE(core->channel(other).overlayDirty);

    // Mult_Hd.ini holds a section per channel, named "Channel" plus the channel number. The other
    // channel's section holds only Title, so Save wrote just the current page.
    const ProfileFile saved(sys() + "Mult_Hd.ini");
    const QString s = QStringLiteral("Channel%1").arg(k);
    EXPECT_EQ(saved.readInteger(s, "FrameColor", 0), 0xFFFFFF);
    EXPECT_EQ(saved.readInteger(s, "RectColor", 0), 0xABCDEF);
    EXPECT_EQ(saved.readInteger(s, "TextColor", 0), 0xFF0000);
    EXPECT_EQ(saved.readInteger(s, "FontSize", 0), 20);
    EXPECT_EQ(saved.readString(s, "FontName", {}), QStringLiteral("Chosen Font"));
    EXPECT_EQ(saved.readInteger(s, "OsdSpeed", 0), 12);
    EXPECT_EQ(saved.readString(s, "ADImage", {}), newAd);
    EXPECT_EQ(saved.readInteger(s, "ADImageWidth", 0), 64);
    EXPECT_EQ(saved.readInteger(s, "ADImageHeight", 0), 32);
    EXPECT_EQ(saved.readInteger(s, "ADX", 0), 600);
    EXPECT_EQ(saved.readInteger(s, "ADY", 0), 250);
    EXPECT_EQ(saved.readString(s, "Content", {}), QStringLiteral("快讯 %1").arg(k));
    EXPECT_EQ(saved.readInteger(s, "TextDistance", 0), -100);
    EXPECT_EQ(saved.readString(s, "StopTVFile", {}), newStop);
    EXPECT_EQ(saved.readString(s, "StopTVTime", {}), QStringLiteral("06:05:04"));
    EXPECT_FALSE(saved.readBool(s, "TimeStopTV", true));
    EXPECT_TRUE(saved.readBool(s, "VisibleLogo", false));
    EXPECT_FALSE(saved.readBool(s, "VisibleRect", true));
    EXPECT_TRUE(saved.readBool(s, "VisibleText", false));
    EXPECT_FALSE(saved.readBool(s, "VisibleAdImg", true));
    EXPECT_EQ(saved.readInteger(s, "InSideOsdDir", -1), 0);
    EXPECT_EQ(saved.readInteger(s, "ShowTimeMode", -1), 1);
    EXPECT_EQ(saved.sectionKeys(QStringLiteral("Channel%1").arg(other)), QStringList{"Title"}) << "only the page's channel is saved";

    // The library's common section always carries channel 0's font name, text distance and text
    // colour, whichever page was saved.
    const ProfileFile library(station.paths.overlayLibraryConfigFile());
    EXPECT_EQ(library.readString("common", "ScrollFontName", {}), station.channels[0].FontName);
    EXPECT_EQ(library.readInteger("common", "TopDis", 999), station.channels[0].TextDistance);
    EXPECT_EQ(library.readInteger("common", "ScrollFontColor", 0), int(station.channels[0].TextColor));
}

INSTANTIATE_TEST_SUITE_P(Channels, OsdSetPages, ::testing::Values(0, 1));

// Apply calls the card in this order: a text-height query, a delete of the images, an add of the
// advertisement at ADX/ADY, and the logo placement at OsdLogoX/OsdLogoY. The height the card
// returns is stored in TextHeight.
TEST_F(OverlayFormsFixture, ApplyHandsTheChannelToItsCardAndTheHdOutput)
{
    TPlayerProperty &c = station.channels[0];
    c.ADImage = bitmap("ad.bmp", 40, 20);
    c.OsdLogoX = 33;
    c.OsdLogoY = 44;
    core->channel(0).crawlText = QStringLiteral("old text");
    open(0);
    page(0).CB_OsdText->setEditText(QStringLiteral("Breaking news"));
    page(0).SpinEditTextX->setValue(120);
    page(0).TrackBarSpeed->setValue(6);
    applyOn(0);

    const std::vector<FakeCardOverlay::Call> expected{
        FakeCardOverlay::heightCall(0, QStringLiteral("高度"), c.FontName, c.FontSize),
        FakeCardOverlay::delCall(0),
        FakeCardOverlay::addCall(0, c.ADX, c.ADY, c.ADImage),
        FakeCardOverlay::propertyCall(0, 33, 44, true),
    };
    EXPECT_EQ(card.calls, expected);
    EXPECT_EQ(c.TextHeight, card.heightResult);
    EXPECT_EQ(hd.textSends, 2) << "the crawl stops, then starts with the new text";
    EXPECT_EQ(hd.scrollText, QStringLiteral("Breaking news"));
    // The HD crawl runs 100 passes, and the track bar's 6 reaches the library as speed 5.
    EXPECT_EQ(hd.scrollPasses, 100);
    EXPECT_EQ(hd.scrollSpeed, 5);
    EXPECT_TRUE(hd.calls.contains("SetScrollFontPropertyRm"));
    EXPECT_EQ(core->channel(0).crawlText, QStringLiteral("Breaking news")) << "the engine knows what the crawl shows";
    EXPECT_TRUE(messages.shown.empty());
}

// Each case resets the fakes and then applies with X set to 321. With a stopped channel (PlayState
// -1) there is no logo and no crawl. Empty text places the logo but runs no crawl. With no output
// device, one message is shown and the crawl still runs. A missing advertisement shows its own
// message and leaves the card's images in place.
TEST_F(OverlayFormsFixture, ApplyEdgeCases)
{
    struct Case {
        const char *name;
        int playState;
        QString content;
        std::vector<int> driverStates;
        bool missingAd;
        bool logoPlaced;
        bool crawlRuns;
        QString message;
    };
    const QString noDevice = QStringLiteral("没有检测到输出设备！");
    const std::vector<Case> cases{
        {"stopped channel", -1, "text", {0}, false, false, false, {}},
        {"empty crawl text", 1, "", {0}, false, true, false, {}},
        {"no output device", 1, "text", {-1}, false, true, true, noDevice},
        {"missing advertisement", 1, "text", {0}, true, true, true, QStringLiteral("图片文件不存在或不是图片")},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        card.calls.clear();
        hd = FakeOverlayLibrary();
        messages.shown.clear();
        TPlayerProperty &c = station.channels[0];
        c.PlayState = tc.playState;
        c.Content = tc.content;
        c.VisibleAdImg = true;
        c.ADImage = tc.missingAd ? prog() + "gone.bmp" : QString();
        // The third argument gives the driver states the fixture reports; -1 is the case with no
        // output device.
        open(0, true, tc.driverStates);
        page(0).SpinEditADX->setValue(321);
        applyOn(0);

        EXPECT_EQ(c.ADX, 321) << "the record takes the values in every case";
        const bool logo = std::any_of(card.calls.begin(), card.calls.end(),
                                      [](const auto &call) { return call.op == FakeCardOverlay::Op::SetProperty; });
        EXPECT_EQ(logo, tc.logoPlaced);
        const bool cleared = std::any_of(card.calls.begin(), card.calls.end(),
                                         [](const auto &call) { return call.op == FakeCardOverlay::Op::DelImages; });
        EXPECT_EQ(cleared, !tc.missingAd) << "a refused picture leaves the card as it was";
        EXPECT_EQ(hd.scrolling, tc.crawlRuns);
        if (tc.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            // Only the start of the message is compared.
            EXPECT_TRUE(messages.shown[0].text.startsWith(tc.message)) << messages.shown[0].text.toStdString();
        }
    }
}

// The second page sends nothing to the HD crawl, and only channel 1 is marked changed.
TEST_F(OverlayFormsFixture, ApplyOnTheSecondPageLeavesTheHdCrawlAlone)
{
    open(1);
    applyOn(1);
    EXPECT_EQ(hd.textSends, 0);
    ASSERT_FALSE(card.calls.empty());
    EXPECT_EQ(card.calls.front().channel, 1);
    EXPECT_TRUE(core->channel(1).overlayDirty);
    EXPECT_FALSE(core->channel(0).overlayDirty);
}

// Both picture buttons are tried with a file that is not a bitmap and with a file that does not
// exist. Each attempt shows exactly one message and keeps the field as it was. The dialog is
// opened in prog() + "Image/".
TEST_F(OverlayFormsFixture, PictureButtonsRefuseFilesThatAreNoPictures)
{
    writeFile(prog() + "fake.bmp", "not a bitmap");
    station.channels[0].ADImage = QStringLiteral("/kept/ad.bmp");
    open(0);
    for (QPushButton *button : {page(0).SB_AdFile, page(0).SB_StopFile}) {
        for (const QString &file : {prog() + "fake.bmp", prog() + "missing.bmp"}) {
            messages.shown.clear();
            form->pickPicture = [&](QWidget *, const QString &folder) {
                EXPECT_EQ(folder, prog() + "Image/");
                return file;
            };
            button->click();
            EXPECT_EQ(messages.shown.size(), 1u) << file.toStdString();
        }
    }
    EXPECT_EQ(page(0).EditAdFile->text(), QStringLiteral("/kept/ad.bmp"));
    EXPECT_EQ(page(0).EditStopTVFile->text(), station.channels[0].StopTVFile);

    // An empty name from the hook is treated as a cancelled dialog.
    form->pickPicture = [](QWidget *, const QString &) { return QString(); };
    page(0).SB_AdFile->click();
    EXPECT_EQ(page(0).EditAdFile->text(), QStringLiteral("/kept/ad.bmp")) << "a cancelled dialog changes nothing";
}

// The hook receives the page's current font and size, 25 with this fixture's record. A size of 60
// comes back as 48 and a size of 3 as 15, the track bar's range. A family that is not installed
// makes the missing-font label visible.
TEST_F(OverlayFormsFixture, FontDialogSizeIsHeldToTheTrackBarAndAMissingFontIsShown)
{
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    station.channels[0].FontName = installed.front();
    open(0);
    EXPECT_TRUE(page(0).LabelFontMissing->isHidden()) << "a font the machine has";
    form->pickFont = [](QWidget *, const FontChoice &current) {
        EXPECT_EQ(current.size, 25);
        EXPECT_EQ(current.name, QFontDatabase::families().front());
        return std::optional<FontChoice>({"No Such Font Family", 60, 0xFF0000});
    };
    page(0).SB_FontName->click();
    EXPECT_EQ(page(0).TrackBarFontSize->value(), 48);
    EXPECT_EQ(page(0).LabelFontSize->text(), QStringLiteral("文字大小[48]"));
    EXPECT_EQ(page(0).SB_FontName->text(), QStringLiteral("No Such Font Family"));
    EXPECT_FALSE(page(0).LabelFontMissing->isHidden()) << "the page says the font falls back";
    EXPECT_EQ(page(0).ColorBoxText->colour(), 0xFF0000u);

    form->pickFont = [](QWidget *, const FontChoice &) { return std::optional<FontChoice>({"Any", 3, 0}); };
    page(0).SB_FontName->click();
    EXPECT_EQ(page(0).TrackBarFontSize->value(), 15);
}

TEST_F(OverlayFormsFixture, CrawlTextsComeFromTheListFileAndAppliedTextsJoinIt)
{
    // The list file is GBK with CRLF endings. The empty line and the whitespace-only line are
    // dropped, and both pages get the same two items.
    writeFile(station.osdIniPath, unicodeToGbk(QStringLiteral("早间新闻\r\n\r\n   \r\n天气预报\r\n")));
    open(0);
    const QStringList listed{QStringLiteral("早间新闻"), QStringLiteral("天气预报")};
    for (int k : {0, 1}) {
        QStringList items;
        for (int i = 0; i < page(k).CB_OsdText->count(); ++i)
            items << page(k).CB_OsdText->itemText(i);
        EXPECT_EQ(items, listed) << "page " << k;
    }

    page(0).CB_OsdText->setEditText(QStringLiteral("天气预报"));
    applyOn(0);
    // Applying a text that is already listed adds nothing.
    EXPECT_EQ(page(1).CB_OsdText->count(), 2) << "a listed text is not added again";

    page(0).CB_OsdText->setEditText(QStringLiteral("体育快讯"));
    applyOn(0);
    // A new text is appended to the list file (which no longer holds the blank lines) and to the
    // other page's drop-down.
    EXPECT_EQ(readFile(station.osdIniPath), unicodeToGbk(QStringLiteral("早间新闻\r\n天气预报\r\n体育快讯\r\n")));
    EXPECT_EQ(page(1).CB_OsdText->itemText(2), QStringLiteral("体育快讯"));

    page(1).CB_OsdText->setEditText(QStringLiteral("kept"));
    // The texts manageTexts returns replace both pages' lists, and the text being edited on page 1
    // stays.
    form->manageTexts = [](QWidget *) { return QStringList{"a", "b"}; };
    page(0).SB_OsdText->click();
    EXPECT_EQ(page(1).CB_OsdText->count(), 2);
    EXPECT_EQ(page(1).CB_OsdText->itemText(1), QStringLiteral("b"));
    EXPECT_EQ(page(1).CB_OsdText->currentText(), QStringLiteral("kept"));
}

// Close rejects the dialog. The record keeps its starting values, and neither the card nor the HD
// output is called.
TEST_F(OverlayFormsFixture, ClosingWithoutApplyKeepsRecordAndOutput)
{
    open(0);
    page(0).SpinEditTextX->setValue(77);
    page(0).CB_OsdText->setEditText(QStringLiteral("never applied"));
    form->SB_Close->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(station.channels[0].TextDistance, 0);
    EXPECT_NE(station.channels[0].Content, QStringLiteral("never applied"));
    EXPECT_TRUE(card.calls.empty());
    EXPECT_EQ(hd.textSends, 0);
}

TEST_F(OverlayFormsFixture, EveryControlHasAnAccessibleName)
{
    open(0);
    form->show();
    // Every control needs a non-empty accessible name, except Qt's internal widgets (names
    // starting with "qt_") and the inner parts of line edits, spin boxes and drop-downs.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QSlider *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QGroupBox *>(w) || qobject_cast<QTabWidget *>(w);
        if (!control || w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QLineEdit *>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        EXPECT_FALSE(accessibleName(w).isEmpty()) << w->objectName().toStdString() << " " << w->metaObject()->className();
    }
    // The two "Y:" fields of a page are told apart by their groups.
    EXPECT_EQ(accessibleName(page(1).SpinEditTextX), QStringLiteral("跑马灯广告 Y:"));
    EXPECT_EQ(accessibleName(page(1).SpinEditADY), QStringLiteral("图片 Y:"));
    EXPECT_EQ(accessibleName(page(1).SpinEditADX), QStringLiteral("X:"));
    // On this desktop a drop-down's name is its current text; its label comes as a relation.
    QStringList labels;
    // The label's name is collected from the drop-down's Label relations.
    for (const auto &[other, relation] : QAccessible::queryAccessibleInterface(page(1).ColorBoxFrame)->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    EXPECT_TRUE(labels.contains(QStringLiteral("文字边框颜色"))) << labels.join(", ").toStdString();
    EXPECT_EQ(page(1).ColorBoxFrame->accessibleName(), QStringLiteral("文字边框颜色"));
    EXPECT_EQ(accessibleName(page(1).CB_ShowLogo), QStringLiteral("显示台标"));
    EXPECT_EQ(accessibleName(page(0).RG_TimeType), QStringLiteral("时间显示"));
    EXPECT_EQ(accessibleName(form->SB_Save), QStringLiteral("保存"));
    // The tab widget's accessible name is its object name.
    EXPECT_EQ(accessibleName(form->PC_OsdSet), QStringLiteral("PC_OsdSet"));
}
