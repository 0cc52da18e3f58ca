/*
 * Checks how a window's designed texts go to and from an ini section named TTestForm.
 * GenerateLanguageSection appends them to a language file once. ApplyLanguageSection puts a file's
 * values back on the controls, keeping the designed texts wherever a value is blank, missing or
 * unusable. CopyControlTexts passes applied texts to a second window of the same shape. Keys
 * follow a Name.Property grammar, with column, panel and index numbers in brackets and a frame's
 * children under their frame's name.
 */
#include "LanguageFixture.h"
#include "TestWindow.h"

#include "i18n/ControlTexts.h"
#include "i18n/LanguageSection.h"
#include "platform/ProfileFile.h"

namespace {

// Captions come in the group's child order.
QStringList radioCaptions(const QGroupBox *group)
{
    QStringList captions;
    for (const QRadioButton *button : group->findChildren<QRadioButton *>())
        captions << button->text();
    return captions;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

}  // namespace

class LanguageSection : public LanguageFixture {
protected:
    // The file the generation tests write to; the application tests use ENGLISH.ini instead.
    QString file() const { return langPath("CHINESE_SIMPLIFIED.ini"); }
};

TEST_F(LanguageSection, GeneratedKeysFollowTheGrammar)
{
    makeLangFolder();
    TestWindow window;
    ASSERT_TRUE(GenerateLanguageSection(&window, file()));

    const ProfileFile profile(file());
    const struct {
        const char *key;
        QString value;
    } expected[] = {
        {"caption", QStringLiteral("测试窗口")},
        {"ID_File.Caption", QStringLiteral("文件")},
        {"ID_Open.Caption", QStringLiteral("打开")},
        {"ID_Open.hint", QStringLiteral("打开文件")},
        {"ActSave.Caption", QStringLiteral("保存")},
        {"Label1.Caption", QStringLiteral("名称")},
        {"Label1.Hint", QStringLiteral("节目名称")},
        {"Button1.Caption", QStringLiteral("确定")},
        {"CB_Loop.Caption", QStringLiteral("循环")},
        {"RG_Mode.Caption", QStringLiteral("模式")},
        {"RG_Mode.Items.CommaText", QStringLiteral("一,二")},
        {"TabSheet1.Caption", QStringLiteral("第一页")},
        {"LV_List.Columns[1].Caption", QStringLiteral("乙")},
        {"Grid1.Columns[0].Title.Caption", QStringLiteral("列一")},
        {"StatusBar1.Panels[0].Text", QStringLiteral("音量")},
        {"StatusBar1.Panels[2].Text", QStringLiteral("文件名")},
        {"LE_Name.EditLabel.Caption", QStringLiteral("姓名")},
        {"CB_Kind.Items.CommaText", QStringLiteral("a,b,c")},
        {"CLB_Days.Items.CommaText", QStringLiteral("一,二")},
        {"FrameClips.LabelTitle.Caption", QStringLiteral("片段")},
    };
    // Missing keys read as <missing>, so an absent key fails showing that value rather than an
    // empty string.
    for (const auto &e : expected)
        EXPECT_EQ(profile.readString("TTestForm", e.key, "<missing>"), e.value) << e.key;

    const QStringList keys = profile.sectionKeys("TTestForm");
    // The window caption is written first, under the lower-case key caption.
    EXPECT_EQ(keys.front(), QStringLiteral("caption"));
    // These keys must be absent in any letter case: the window's Hint, N1's caption, Button1's and
    // the edit label's hints, and the frame child's caption without its frame's name.
    for (const char *absent : {"Hint", "N1.Caption", "Button1.Hint", "LabelTitle.Caption", "LE_Name.EditLabel.Hint"})
        EXPECT_FALSE(keys.contains(QString::fromLatin1(absent), Qt::CaseInsensitive)) << absent;
    // Menu item hints are written in lower case; the file is GBK with CR LF.
    const QByteArray bytes = readBytes("CHINESE_SIMPLIFIED.ini");
    EXPECT_TRUE(bytes.contains(unicodeToGbk(QStringLiteral("ID_Open.hint=打开文件\r\n"))));
    // On a new file the section starts after an empty CR LF line, the same separator placed before
    // it when other sections exist.
    EXPECT_TRUE(bytes.startsWith("\r\n[TTestForm]\r\ncaption="));
}

TEST_F(LanguageSection, GeneratingTwiceAddsTheSectionOnce)
{
    writeLang("CHINESE_SIMPLIFIED.ini", "[TOtherForm]\ncaption=Other\n");
    TestWindow window;
    EXPECT_TRUE(GenerateLanguageSection(&window, file()));
    const QByteArray once = readBytes("CHINESE_SIMPLIFIED.ini");
    // A second run finds the section already present, reports false and writes nothing.
    EXPECT_FALSE(GenerateLanguageSection(&window, file()));
    EXPECT_EQ(readBytes("CHINESE_SIMPLIFIED.ini"), once);
    EXPECT_EQ(once.count("[TTestForm]"), 1);
    // The new section follows the existing text after one blank line.
    EXPECT_TRUE(once.startsWith("[TOtherForm]\r\ncaption=Other\r\n\r\n[TTestForm]\r\n"));
}

// A translator's file saved in another encoding loses nothing when a window adds its section.
TEST_F(LanguageSection, GenerationKeepsTheBytesOfTheRestOfTheFile)
{
    // The existing content must come back byte for byte, not decoded and re-encoded, with the new
    // section appended after it.
    const QByteArray translated = "[TOtherForm]\ncaption=\xe6\xb5\x8b\xff\xfe\n";
    writeBytes("CHINESE_SIMPLIFIED.ini", translated);
    TestWindow window;
    ASSERT_TRUE(GenerateLanguageSection(&window, file()));
    const QByteArray after = readBytes("CHINESE_SIMPLIFIED.ini");
    EXPECT_TRUE(after.startsWith(translated + "\r\n[TTestForm]\r\ncaption="));
}

TEST_F(LanguageSection, ReadOnlyFileFailsQuietlyAndDesignedTextsStay)
{
    writeLang("CHINESE_SIMPLIFIED.ini", "[TOtherForm]\ncaption=Other\n");
    // Write permission is removed so that generation cannot save.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = readBytes("CHINESE_SIMPLIFIED.ini");
    TestWindow window;
    EXPECT_FALSE(GenerateLanguageSection(&window, file()));
    // The read-only file has no TTestForm section, so applying it must leave the designed label
    // text.
    ApplyLanguageSection(&window, file());
    EXPECT_EQ(readBytes("CHINESE_SIMPLIFIED.ini"), before);
    EXPECT_EQ(window.label->text(), QStringLiteral("名称"));
}

TEST_F(LanguageSection, ApplicationReplacesEveryKindOfText)
{
    // Section and key names are in mixed case to show that matching ignores case. Grid1 column 0
    // and status panel 0 have no keys, so their designed texts must stay.
    writeLang("ENGLISH.ini", "[ttestform]\n"
                             "CAPTION=Test window\n"
                             "id_file.caption=&File\n"
                             "ID_Open.Caption=Open\n"
                             "ID_Open.hint=Open a file\n"
                             "ActSave.Caption=Save\n"
                             "Label1.Caption=Name\n"
                             "Label1.Hint=Program name\n"
                             "Button1.Caption=OK\n"
                             "CB_Loop.Caption=Loop\n"
                             "RG_Mode.Caption=Mode\n"
                             "TabSheet1.Caption=First page\n"
                             "LV_List.Columns[0].Caption=A\n"
                             "LV_List.Columns[1].Caption=B\n"
                             "Grid1.Columns[1].Title.Caption=Column two\n"
                             "StatusBar1.Panels[2].Text=File\n"
                             "LE_Name.EditLabel.Caption=Your name\n"
                             "LE_Name.EditLabel.Hint=As written\n"
                             "FrameClips.LabelTitle.Caption=Clips\n");
    TestWindow window;
    ApplyLanguageSection(&window, langPath("ENGLISH.ini"));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Test window"));
    // The ampersand passes through as written.
    EXPECT_EQ(window.findChild<QMenu *>("ID_File")->title(), QStringLiteral("&File"));
    auto *open = window.findChild<QAction *>("ID_Open");
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open a file"));
    EXPECT_EQ(window.save->text(), QStringLiteral("Save"));
    EXPECT_EQ(window.label->text(), QStringLiteral("Name"));
    EXPECT_EQ(window.label->toolTip(), QStringLiteral("Program name"));
    EXPECT_EQ(window.button->text(), QStringLiteral("OK"));
    EXPECT_EQ(window.findChild<QCheckBox *>("CB_Loop")->text(), QStringLiteral("Loop"));
    EXPECT_EQ(window.radioGroup->title(), QStringLiteral("Mode"));
    EXPECT_EQ(window.pages->tabText(0), QStringLiteral("First page"));
    EXPECT_EQ(window.list->headerItem()->text(0), QStringLiteral("A"));
    EXPECT_EQ(window.list->headerItem()->text(1), QStringLiteral("B"));
    EXPECT_EQ(window.grid->horizontalHeaderItem(0)->text(), QStringLiteral("列一"));
    EXPECT_EQ(window.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Column two"));
    EXPECT_EQ(window.status->panelText(0), QStringLiteral("音量"));
    EXPECT_EQ(window.status->panelText(2), QStringLiteral("File"));
    EXPECT_EQ(window.editLabel->text(), QStringLiteral("Your name"));
    EXPECT_EQ(window.editLabel->toolTip(), QStringLiteral("As written"));
    EXPECT_EQ(window.frameLabel->text(), QStringLiteral("Clips"));
}

TEST_F(LanguageSection, CommaTextReplacesTheWholeList)
{
    // A CommaText value replaces the whole list, even when it holds fewer or more items than
    // designed; a quoted item keeps its comma.
    writeLang("ENGLISH.ini", "[TTestForm]\n"
                             "CB_Kind.Items.CommaText=first,second\n"
                             "RG_Mode.Items.CommaText=\"One, the first\",Two,Three\n"
                             "CLB_Days.Items.CommaText=Mon,Tue,Wed\n");
    TestWindow window;
    // The second radio button is selected before applying, to check that the selection survives
    // relabelling.
    window.radioGroup->findChildren<QRadioButton *>().at(1)->setChecked(true);
    ApplyLanguageSection(&window, langPath("ENGLISH.ini"));

    EXPECT_EQ(comboItems(window.combo), QStringList({"first", "second"}));
    // The combo shrank from its three designed items to two and ends at index 1.
    EXPECT_EQ(window.combo->currentIndex(), 1);
    EXPECT_EQ(radioCaptions(window.radioGroup), QStringList({"One, the first", "Two", "Three"}));
    EXPECT_TRUE(window.radioGroup->findChildren<QRadioButton *>().at(1)->isChecked());
    // The day list grows from its two designed items to three. The added third row comes in
    // unchecked, and row 1 is checked after the replacement.
    ASSERT_EQ(window.days->count(), 3);
    EXPECT_EQ(window.days->item(2)->text(), QStringLiteral("Wed"));
    EXPECT_EQ(window.days->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window.days->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(LanguageSection, BlankOrMissingValuesKeepTheDesignedText)
{
    // Empty, blank and quoted-empty values, and an empty CommaText, count as missing and keep the
    // designed text and items.
    writeLang("ENGLISH.ini", "[TTestForm]\n"
                             "caption=\n"
                             "Label1.Caption=   \n"
                             "Button1.Caption=\"\"\n"
                             "CB_Kind.Items.CommaText=\n");
    TestWindow window;
    ApplyLanguageSection(&window, langPath("ENGLISH.ini"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("测试窗口"));
    EXPECT_EQ(window.label->text(), QStringLiteral("名称"));
    EXPECT_EQ(window.button->text(), QStringLiteral("确定"));
    EXPECT_EQ(comboItems(window.combo), QStringList({"a", "b", "c"}));
}

// Garbage lines, unknown keys, keys of controls or columns that do not exist,
// a huge value and bytes that are not GBK: the known keys still apply.
TEST_F(LanguageSection, BadFilesApplyWhatTheyCan)
{
    QByteArray bytes = "[TTestForm]\r\n"
                       "this line has no equals sign\r\n"
                       "=value without key\r\n"
                       "NoSuchControl.Caption=x\r\n"
                       "Label1.Colour=red\r\n"
                       "LV_List.Columns[9].Caption=far\r\n"
                       "LV_List.Columns[-1].Caption=neg\r\n"
                       "LV_List.Columns[x].Caption=bad\r\n"
                       "StatusBar1.Panels[99].Text=far\r\n"
                       "CB_Loop.Caption=\xff\xfe\x81\r\n"
                       "Button1.Caption=";
    // This 200000-character value must be applied whole.
    bytes += QByteArray(200000, 'W');
    // After the long line come a header with no closing bracket, a key, and another broken header
    // as the last line.
    bytes += "\r\n[unterminated\r\nLabel1.Caption=Name\r\n[TTestForm\r\n";
    writeBytes("ENGLISH.ini", bytes);

    TestWindow window;
    ApplyLanguageSection(&window, langPath("ENGLISH.ini"));
    EXPECT_EQ(window.button->text().size(), 200000);
    // The undecodable bytes still yield some caption rather than an empty one.
    EXPECT_FALSE(window.findChild<QCheckBox *>("CB_Loop")->text().isEmpty());
    // Keys for column 9, for negative or non-numeric indexes and for panel 99 add no columns or
    // panels: the list keeps its two columns and the bar its three panels.
    EXPECT_EQ(window.list->columnCount(), 2);
    EXPECT_EQ(window.list->headerItem()->text(0), QStringLiteral("甲"));
    EXPECT_EQ(window.status->panelCount(), 3);
}

TEST_F(LanguageSection, FileWithoutTheSectionOrNoFileChangesNothing)
{
    writeLang("ENGLISH.ini", "[TOtherForm]\nLabel1.Caption=Name\n");
    TestWindow window;
    ApplyLanguageSection(&window, langPath("ENGLISH.ini"));
    // FRENCH.ini is never written, so this applies a missing file.
    ApplyLanguageSection(&window, langPath("FRENCH.ini"));
    EXPECT_EQ(window.label->text(), QStringLiteral("名称"));
}

// A cloned page is built with the designed texts and takes its template's.
TEST_F(LanguageSection, CopyGivesAClonedTreeItsTemplatesTexts)
{
    writeLang("ENGLISH.ini", "[TTestForm]\n"
                             "Label1.Caption=Name\n"
                             "LV_List.Columns[0].Caption=A\n"
                             "CB_Kind.Items.CommaText=x,y\n"
                             "StatusBar1.Panels[0].Text=Volume\n");
    TestWindow translated;
    ApplyLanguageSection(&translated, langPath("ENGLISH.ini"));
    TestWindow clone;
    // Texts are paired control by control between the two trees, so the clone gets the applied
    // label, column, combo items and panel.
    CopyControlTexts(&translated, &clone);
    EXPECT_EQ(clone.label->text(), QStringLiteral("Name"));
    EXPECT_EQ(clone.list->headerItem()->text(0), QStringLiteral("A"));
    EXPECT_EQ(comboItems(clone.combo), QStringList({"x", "y"}));
    EXPECT_EQ(clone.status->panelText(0), QStringLiteral("Volume"));

    // Trees of another shape would pair the wrong controls: nothing is copied.
    TestWindow other;
    // One extra child label makes this tree's shape differ from the translated one.
    new QLabel(QStringLiteral("额外"), &other);
    CopyControlTexts(&translated, &other);
    EXPECT_EQ(other.label->text(), QStringLiteral("名称"));
}
