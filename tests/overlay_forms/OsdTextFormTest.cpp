// The ready-made crawl texts: the list file and its manager.
#include "OverlayFormsFixture.h"

#include "overlay/OsdTextForm.h"
#include "overlay/OsdTextList.h"
#include "platform/GbkText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The test expects loading to drop empty and whitespace-only lines but to keep the inner and outer
// spaces of a line that holds text. It expects saving to write GBK with CRLF after every line, and
// a second load to give the same list back.
TEST_F(OverlayFormsFixture, TextListFileRoundTripsGbkAndDropsBlankLines)
{
    const QString file = station.osdIniPath;
    // The bytes begin with an empty line, hold one line of only a space and a tab, and end one
    // line with a bare LF, so only three of the six lines split out carry text.
    writeFile(file, unicodeToGbk(QStringLiteral("\r\n欢迎收看\r\n \t\r\nNews at 9\n  两边有空格  \r\n\r\n")));
    const QStringList texts = LoadOsdTextList(file);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("欢迎收看"), QStringLiteral("News at 9"), QStringLiteral("  两边有空格  ")}));

    ASSERT_TRUE(SaveOsdTextList(file, texts));
    // The file is rewritten with the last line also ending in CRLF, and with the dropped blank
    // lines gone for good.
    EXPECT_EQ(readFile(file), unicodeToGbk(QStringLiteral("欢迎收看\r\nNews at 9\r\n  两边有空格  \r\n")));
    EXPECT_EQ(LoadOsdTextList(file), texts);

    // A missing file loads as an empty list, and saving into a folder that does not exist returns
    // false instead of making the folder.
    EXPECT_TRUE(LoadOsdTextList(prog() + "none.ini").isEmpty());
    EXPECT_FALSE(SaveOsdTextList(prog() + "no/such/folder/OSD.INI", texts));
}

TEST_F(OverlayFormsFixture, TextManagerAddsDeletesAndEditsAndWritesTheFileEachTime)
{
    writeFile(station.osdIniPath, unicodeToGbk(QStringLiteral("一\r\n二\r\n")));
    TOsdTextForm manager(station.osdIniPath, prog());
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("字幕管理"));
    EXPECT_EQ(manager.texts(), (QStringList{"一", "二"}));
    // Each call reads the file again, so the checks compare the disk with the widget after every
    // change.
    auto fileTexts = [&] { return LoadOsdTextList(station.osdIniPath); };

    // Blank and listed texts change nothing.
    for (const QString &text : {QStringLiteral("   "), QStringLiteral("二"), QStringLiteral(" 二 ")}) {
        // Whitespace-only text, an exact repeat and a repeat with spaces around it are all
        // refused, so the comparison uses the trimmed text.
        manager.EditOsd->setText(text);
        manager.SB_Add->click();
        EXPECT_EQ(manager.texts(), (QStringList{"一", "二"})) << text.toStdString();
    }

    manager.EditOsd->setText(QStringLiteral(" 三 "));
    // Return in the edit box adds just as the button does: the text goes in trimmed as row 2,
    // becomes the selection, and the box is cleared.
    emit manager.EditOsd->returnPressed();
    EXPECT_EQ(manager.texts(), (QStringList{"一", "二", "三"}));
    EXPECT_EQ(manager.ListBoxOsd->currentRow(), 2);
    EXPECT_TRUE(manager.EditOsd->text().isEmpty());
    EXPECT_EQ(fileTexts(), manager.texts());

    manager.ListBoxOsd->setCurrentRow(0);
    manager.EditOsd->setText(QStringLiteral("三"));
    // Row 0 is selected but "三" already stands in row 2, so the edit is refused; the next edit,
    // with a new text, replaces row 0 in the file.
    manager.SB_Edit->click();
    EXPECT_EQ(manager.texts()[0], QStringLiteral("一")) << "an edit may not repeat a listed text";
    manager.EditOsd->setText(QStringLiteral("壹"));
    manager.SB_Edit->click();
    EXPECT_EQ(fileTexts(), (QStringList{"壹", "二", "三"}));

    manager.ListBoxOsd->setCurrentRow(2);
    // With three rows, deleting row 2 leaves two, and the selection moves to the new last row, 1.
    manager.SB_Del->click();
    EXPECT_EQ(manager.ListBoxOsd->currentRow(), 1) << "deleting the last line selects the new last line";
    manager.ListBoxOsd->setCurrentRow(0);
    manager.SB_Del->click();
    // Deleting row 0 of the two keeps the selection on row 0, which now holds the former row 1.
    EXPECT_EQ(manager.ListBoxOsd->currentRow(), 0);
    EXPECT_EQ(fileTexts(), (QStringList{"二"}));

    // A double-click copies the item's text into the edit box, ready for an edit.
    emit manager.ListBoxOsd->itemDoubleClicked(manager.ListBoxOsd->item(0));
    EXPECT_EQ(manager.EditOsd->text(), QStringLiteral("二"));
    EXPECT_EQ(accessibleName(manager.EditOsd), QStringLiteral("字幕内容："));
    EXPECT_EQ(accessibleName(manager.ListBoxOsd), QStringLiteral("ListBoxOsd"));
}
