// The overlay windows under the shipped English file, and the sections they
// write for translators.
#include "OverlayFormsFixture.h"

#include "i18n/CommaText.h"
#include "overlay/OsdTextForm.h"
#include "platform/ProfileFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// Every designed text the window shows: caption, labels, buttons, groups, drop-down items and hints.
QStringList shownTexts(QWidget *window)
{
    // The caption comes first, so the window's own title is checked as well.
    QStringList texts{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(QLatin1String("CB_OsdText")) || w->objectName().startsWith(QLatin1String("SB_FontName")))
            continue;  // the operator's crawl texts and font
        // Every widget adds its tooltip, even an empty one; the empty strings are removed at the
        // end.
        texts << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i) {
                if (!combo->itemText(i).startsWith(QLatin1Char('#')))  // a colour the box lacks, by its value
                    texts << combo->itemText(i);
            }
    }
    // This drops the empty tooltips and texts, so the callers never test an empty string.
    texts.removeAll(QString());
    return texts;
}

bool hasChinese(const QString &text)
{
    // One character with a code from 0x3000 to 0xFFEF is enough; for example, "Scroll speed[4]"
    // has none and passes.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() <= 0xFFEF; });
}

}  // namespace

class OverlayFormsLanguage : public OverlayFormsFixture {
protected:
    QString langDir() const { return prog() + "Lang/"; }
    // Writes the language choice into Lang.ini and, when asked, copies the shipped English file
    // beside it. The tests call it before building any window.
    void chooseLanguage(const QByteArray &language, bool shipEnglish)
    {
        QDir().mkpath(langDir());
        writeFile(langDir() + "Lang.ini", "[Default]\r\nLanguage=" + language + "\r\n");
        if (shipEnglish) {
            // QFile::copy does not overwrite, so this fails if ENGLISH.ini is already in the
            // folder.
            ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_ENGLISH), langDir() + "ENGLISH.ini"));
        }
    }
};

TEST_F(OverlayFormsLanguage, ShippedEnglishLeavesNoChineseText)
{
    chooseLanguage("ENGLISH", true);
    open(0);
    TOsdTextForm manager(station.osdIniPath, prog());
    // The casts give the initializer list one element type, so both windows run through the same
    // checks.
    for (QWidget *window : {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(&manager)}) {
        for (const QString &text : shownTexts(window))
            EXPECT_FALSE(hasChinese(text)) << window->objectName().toStdString() << ": " << text.toStdString();
    }
    // Page 1 is a cloned panel, so its label shows whether the cloning keeps the translated text.
    EXPECT_EQ(page(1).LabelSpeed->text(), QStringLiteral("Scroll speed[4]")) << "the copied page carries the language too";
    EXPECT_EQ(accessibleName(page(1).CB_ShowLogo), QStringLiteral("Show the logo"));
}

// No language file is shipped here, so the test expects building the windows to write it, with one
// section for each window's object name.
TEST_F(OverlayFormsLanguage, GeneratedSectionsHoldEveryText)
{
    chooseLanguage("CHINESE_SIMPLIFIED", false);
    open(0);
    TOsdTextForm manager(station.osdIniPath, prog());
    const ProfileFile generated(langDir() + "CHINESE_SIMPLIFIED.ini");
    for (QWidget *window : {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(&manager)}) {
        const QString section = window->objectName();
        ASSERT_TRUE(generated.sectionExists(section)) << section.toStdString();
        QStringList values;
        for (const QString &key : generated.sectionKeys(section)) {
            const QString value = generated.readString(section, key, QString());
            // Both the whole value and its comma-separated parts are kept, so a drop-down item
            // stored in a comma list still matches.
            values << value << SplitCommaText(value);
        }
        for (const QString &text : shownTexts(window)) {
            if (text.contains(QLatin1Char('[')))
                continue;  // the track-bar labels, made from their hints
            // The trimmed fallback accepts a shown text that differs from the stored one only by
            // spaces at its ends.
            EXPECT_TRUE(values.contains(text) || values.contains(text.trimmed())) << section.toStdString() << ": " << text.toStdString();
        }
    }
}
