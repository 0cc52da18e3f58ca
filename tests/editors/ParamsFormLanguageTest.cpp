/*
 * Checks that the parameters dialog and its channel title dialog take their texts from the chosen
 * language file. designedTexts gathers every caption, hint, accessible name, button, item, tab and
 * column text of a window, each labelled by where it shows, and hasChinese flags any CJK character
 * in one. SetUp writes a one-channel configuration and copies only the shipped English file into
 * the language folder; each test writes Lang.ini through chooseLanguage before start(). One test
 * checks that English leaves no Chinese text and that the start mode is kept as a flag, not as
 * words; the other checks that the generated Chinese file lists every Chinese text shown.
 */
#include "ParamsFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Counts a character in U+3000..U+9FFF (CJK punctuation, kana and ideographs) or U+FF00..U+FFEF
// (full-width forms). For example, a full-width comma U+FF0C counts, while "COM3 (/dev/ttyS2)" has
// none.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// Every designed text of the window and its controls, by where it shows.
std::vector<std::pair<QString, QString>> designedTexts(QWidget *window)
{
    // The window title comes first, under "caption", since it belongs to the window itself and not
    // to a child.
    std::vector<std::pair<QString, QString>> texts{{QStringLiteral("caption"), window->windowTitle()}};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Unnamed widgets and the ones Qt creates itself, named with a "qt_" prefix, carry no
        // designed text.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // Hints and accessible names are collected even when empty. An empty text holds no
        // Chinese, so it passes every check.
        texts.push_back({name + " hint", w->toolTip()});
        texts.push_back({name + " accessible name", w->accessibleName()});
        if (auto *label = qobject_cast<QLabel *>(w))
            texts.push_back({name, label->text()});
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts.push_back({name, button->text()});
        if (auto *group = qobject_cast<QGroupBox *>(w)) {
            texts.push_back({name, group->title()});
            // findChildren is recursive, so these buttons are also met by the outer loop under
            // their own names. The duplicates are harmless.
            for (auto *item : group->findChildren<QAbstractButton *>())
                texts.push_back({name + " item", item->text()});
        }
        // Port combos are skipped because their entries name the serial ports found at run time,
        // such as "COM3 (/dev/ttyS2)", and no language file supplies them.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !name.startsWith(QLatin1String("CB_Comm")))
            for (int i = 0; i < combo->count(); ++i)
                texts.push_back({name + " item", combo->itemText(i)});
        if (auto *pages = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < pages->count(); ++i)
                texts.push_back({name + " page", pages->tabText(i)});
        if (auto *list = qobject_cast<QTreeWidget *>(w))
            for (int i = 0; i < list->columnCount(); ++i)
                texts.push_back({name + " column", list->headerItem()->text(i)});
    }
    return texts;
}

}  // namespace

class ParamsFormLanguage : public ParamsFixture {
protected:
    // The language folder sits inside the test's temporary directory, beside the program files.
    QString langDir() const { return dir.filePath(QStringLiteral("prog/Lang/")); }

    void SetUp() override
    {
        ParamsFixture::SetUp();
        // One channel titled News, so row 0 of the channel list and editChannel(0) refer to it.
        writeFile(configFile(), "[Common]\r\nChannels=1\r\n[Channel0]\r\nTitle=News\r\n");
        QDir().mkpath(langDir());
        // Only English is copied, so any other language file the test reads must be produced by
        // the program itself.
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_ENGLISH), langDir() + "ENGLISH.ini"));
    }
    void chooseLanguage(const QByteArray &language)
    {
        // Each test calls this before start(), so the choice is in place when the station loads.
        writeFile(langDir() + "Lang.ini", "[Default]\r\nLanguage=" + language + "\r\n");
    }
};

TEST_F(ParamsFormLanguage, ShippedEnglishCoversBothDialogs)
{
    chooseLanguage("ENGLISH");
    start();
    open();
    for (const auto &[where, text] : designedTexts(form.get()))
        EXPECT_FALSE(hasChinese(text)) << where.toStdString() << ": " << text.toStdString();
    // Column 1 shows the start mode, and a new channel starts manually.
    EXPECT_EQ(form->LV_Channel->topLevelItem(0)->text(1), QStringLiteral("Manual start"));
    // A check box is read by its caption, the day's picker by the same name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->CB_Week[3])->text(QAccessible::Name), QStringLiteral("Wednesday"));
    EXPECT_EQ(form->DTP_Week[3]->accessibleName(), QStringLiteral("Wednesday"));

    editChannel(0, [](TEditTitleForm &edit) {
        for (const auto &[where, text] : designedTexts(&edit))
            EXPECT_FALSE(hasChinese(text)) << where.toStdString() << ": " << text.toStdString();
        // Index 1 is automatic start, as the row text after the edit and the StartUp flag both
        // confirm.
        edit.CB_StartMode->setCurrentIndex(1);
        edit.BtnOK->click();
    });
    EXPECT_EQ(form->LV_Channel->topLevelItem(0)->text(1), QStringLiteral("Automatic start"));
    form->BtnOK->click();
    // StartUp reaches station only through the main dialog's OK, after the title dialog has
    // closed.
    EXPECT_TRUE(station.channels[0].StartUp) << "the start mode does not depend on the language's words";
}

// The section the translators get holds every text of the dialogs.
TEST_F(ParamsFormLanguage, GeneratedSectionsHoldEveryDesignedText)
{
    chooseLanguage("CHINESE_SIMPLIFIED");
    start();
    open();
    std::vector<std::pair<QString, QString>> shown = designedTexts(form.get());
    editChannel(0, [&](TEditTitleForm &edit) {
        for (const auto &text : designedTexts(&edit))
            shown.push_back(text);
    });
    // The test never writes this file; it is the one generated for the translators.
    const ProfileFile generated(langDir() + "CHINESE_SIMPLIFIED.ini");
    QStringList values;
    for (const char *section : {"TParamsForm", "TEditTitleForm"}) {
        ASSERT_TRUE(generated.sectionExists(section));
        for (const QString &key : generated.sectionKeys(section)) {
            const QString value = generated.readString(section, key, QString());
            // Both the whole value and each comma-separated piece are kept. A value listing
            // several combo items therefore matches each of them one by one.
            values << value << value.split(QLatin1Char(','));
        }
    }
    for (const auto &[where, text] : shown) {
        // Only texts holding Chinese are required. Object names used as accessible names, and
        // empty hints, are skipped.
        if (hasChinese(text)) {
            EXPECT_TRUE(values.contains(text)) << where.toStdString() << ": " << text.toStdString();
        }
    }
}
