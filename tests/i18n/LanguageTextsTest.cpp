/*
 * Checks the built-in text table and how a language's texts are chosen. Every key must have a
 * Chinese and an English wording with the same %n placeholders, and the shipped English file must
 * equal the English column key for key. The fixture tests point UseLanguageTexts at a program
 * folder, with or without language files, and then read LanguageText. They check that a non-blank
 * file value wins over the built-in wording and that a missing [Texts] section is appended once to
 * a writable file. They also check that a read-only file and a missing Lang folder are left
 * untouched.
 */
#include "LanguageFixture.h"

#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Counts a text as Chinese if any character falls in the CJK symbols through CJK ideographs range
// or in the halfwidth and fullwidth forms block, so a lone fullwidth '！' is enough.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// Collects the distinct %digit marks, so "%2 of %1 (%1)" gives {"%1", "%2"}. Because the result is
// a set, order and repeats do not matter, and "%10" yields only "%1".
QSet<QString> placeholders(const QString &text)
{
    QSet<QString> marks;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        marks << it.next().captured();
    return marks;
}

}  // namespace

// Each text exists in both languages with the same values filled in, and the
// English file the station ships carries every one of them.
TEST(LanguageTexts, EveryTextHasAChineseAndAnEnglishWording)
{
    const ProfileFile shipped(QStringLiteral(SHIPPED_ENGLISH));
    const QString section = LanguageTextsSection();
    // Guards the loop below, since an empty key list would pass every per-key check without
    // testing anything.
    ASSERT_GT(LanguageTextKeys().size(), 50);
    for (const QString &key : LanguageTextKeys()) {
        const QString chinese = ChineseLanguageText(key);
        const QString english = EnglishLanguageText(key);
        const QString file = shipped.readString(section, key, QString());
        SCOPED_TRACE(key.toStdString());
        // Chinese wordings of three characters or fewer after trimming are excused from holding a
        // Chinese character.
        EXPECT_TRUE(hasChinese(chinese) || chinese.trimmed().size() <= 3) << chinese.toStdString();
        EXPECT_FALSE(hasChinese(english)) << english.toStdString();
        // A key missing from the shipped file reads back as an empty string, so it fails here as a
        // difference.
        EXPECT_EQ(file, english) << "the shipped file and the table differ";
        EXPECT_EQ(placeholders(chinese), placeholders(english));
        for (const QString &text : {chinese, english})
            EXPECT_FALSE(text.contains(QLatin1Char('\n')) || text.trimmed().isEmpty()) << text.toStdString();
    }
    // Together with the per-key equality above, equal counts mean the shipped section holds no
    // keys beyond the table's.
    EXPECT_EQ(shipped.sectionKeys(section).size(), LanguageTextKeys().size()) << "keys the station does not know";
}

class LanguageTextsFiles : public LanguageFixture {};

TEST_F(LanguageTextsFiles, FileValuesStandFirstThenTheLanguagesOwnWording)
{
    struct Case {
        const char *language;
        QString file;       // the language file's content; empty: no file
        const char *expected;
    };
    // ModeAutomatic holds only spaces, so the check after the loop can show that a blank value
    // does not override the built-in wording.
    const QString manual = QStringLiteral("[Texts]\nModeManual=Handbetrieb\nModeAutomatic=  \n");
    const Case cases[] = {
        {"CHINESE_SIMPLIFIED", QString(), "手动"},
        {"ENGLISH", QString(), "Man."},
        {"GERMAN", manual, "Handbetrieb"},
        {"ENGLISH", QStringLiteral("[Texts]\nmodemanual=By hand\n"), "By hand"},  // keys ignore case
    };
    for (const Case &c : cases) {
        // Removing the file first keeps one case's file from leaking into the next, because an
        // empty file field means no file at all.
        QFile::remove(langPath(QString::fromLatin1(c.language) + ".ini"));
        if (!c.file.isEmpty())
            writeLang(QString::fromLatin1(c.language) + ".ini", c.file);
        UseLanguageTexts(programDir(), QString::fromLatin1(c.language));
        // For GERMAN the file value wins. Without it the text would fall back to the Chinese
        // wording, as the check after the loop shows for ModeAutomatic.
        EXPECT_EQ(LanguageText("ModeManual"), QString::fromUtf8(c.expected)) << c.language;
    }
    // A blank value leaves the language's own wording, for German the Chinese one.
    UseLanguageTexts(programDir(), QStringLiteral("GERMAN"));
    EXPECT_EQ(LanguageText("ModeAutomatic"), QStringLiteral("自动"));
    // An unknown key comes back as the key itself rather than as an empty string.
    EXPECT_EQ(LanguageText("NoSuchText"), QStringLiteral("NoSuchText"));
}

// As a window writes its section, the texts are written once into a language
// file that lacks them, in that language's own wording, after what was there.
TEST_F(LanguageTextsFiles, MissingSectionIsWrittenOnceInTheLanguagesWording)
{
    // The file already holds another window's section but no [Texts]. The texts must be appended
    // after it, and the byte comparison after the second call proves they are not added twice.
    writeLang("ENGLISH.ini", "[TLoginForm]\ncaption=Login\n");
    const QByteArray before = readBytes("ENGLISH.ini");
    UseLanguageTexts(programDir(), QStringLiteral("ENGLISH"));
    const QByteArray once = readBytes("ENGLISH.ini");
    EXPECT_TRUE(once.startsWith(before));
    const ProfileFile file(langPath("ENGLISH.ini"));
    EXPECT_EQ(file.readString("Texts", "PowerOffCountdown", QString()), EnglishLanguageText("PowerOffCountdown"));
    UseLanguageTexts(programDir(), QStringLiteral("ENGLISH"));
    EXPECT_EQ(readBytes("ENGLISH.ini"), once);

    UseLanguageTexts(programDir(), QStringLiteral("CHINESE_SIMPLIFIED"));
    EXPECT_EQ(ProfileFile(langPath("CHINESE_SIMPLIFIED.ini")).readString("Texts", "ModeManual", QString()), QStringLiteral("手动"));
    // arg fills the Chinese wording's lowest placeholder with 30, so the two wordings'
    // placeholders are used the same way.
    EXPECT_EQ(LanguageText("PowerOffCountdown").arg(30), QStringLiteral("系统将在 30 秒后关机。"));
}

TEST_F(LanguageTextsFiles, ReadOnlyFileAndMissingFolderAreLeftAlone)
{
    writeLang("ENGLISH.ini", "[TLoginForm]\ncaption=Login\n");
    // The file is read-only for everyone, so appending [Texts] cannot succeed. The call must still
    // leave the bytes unchanged and fall back to the built-in English.
    QFile::setPermissions(langPath("ENGLISH.ini"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = readBytes("ENGLISH.ini");
    UseLanguageTexts(programDir(), QStringLiteral("ENGLISH"));
    EXPECT_EQ(readBytes("ENGLISH.ini"), before);
    EXPECT_EQ(LanguageText("ModeManual"), QStringLiteral("Man."));

    QTemporaryDir bare;
    // The path is given with a trailing slash, as programDir() is, and no Lang folder may be
    // created under it.
    UseLanguageTexts(bare.path() + QLatin1Char('/'), QStringLiteral("ENGLISH"));
    EXPECT_FALSE(QFileInfo::exists(bare.path() + "/Lang"));
    EXPECT_EQ(LanguageText("ModeManual"), QStringLiteral("Man."));
}
