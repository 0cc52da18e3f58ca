/*
 * Checks how a language name is found: from a locale string, from the POSIX locale variables, and
 * from the program's Lang.ini. Lang.ini is written from the system when the Lang folder exists but
 * holds no choice. The file also checks saving a choice and the English test.
 */
#include "LanguageFixture.h"

#include "i18n/LanguageFiles.h"
#include "i18n/LanguageName.h"

// Codeset and @modifier are ignored, and Chinese follows the territory. Bare zh and zh_MO give no
// name, and so do C, POSIX, empty and unknown locales.
TEST(LanguageName, FromLocale)
{
    const struct {
        const char *locale;
        const char *name;
    } cases[] = {
        {"zh_CN.UTF-8", "CHINESE_SIMPLIFIED"}, {"zh_CN.GBK", "CHINESE_SIMPLIFIED"}, {"zh_TW.UTF-8", "CHINESE_TRADITIONAL"},
        {"zh_HK", "CHINESE_TRADITIONAL"},      {"zh_SG", "CHINESE_TRADITIONAL"},    {"zh_MO.UTF-8", ""},
        {"zh", ""},                            {"en_US.UTF-8", "ENGLISH"},          {"en_GB", "ENGLISH"},
        {"en_IN.UTF-8", "ENGLISH"},            {"de_DE.UTF-8@euro", "GERMAN"},      {"pt_BR.UTF-8", "PORTUGUESE"},
        {"nb_NO.UTF-8", "NORWEGIAN"},          {"sr_RS", "CROATIAN"},               {"fa_IR", "FARSI"},
        {"C", ""},                             {"C.UTF-8", ""},                     {"POSIX", ""},
        {"", ""},                              {"xx_YY", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageNameOfLocale(QString::fromLatin1(c.locale)), QString::fromLatin1(c.name)) << c.locale;
}

class SystemLanguage : public LanguageFixture {};

TEST_F(SystemLanguage, MessagesLocaleFollowsPosixPrecedence)
{
    // setLocale clears all three variables and saves them for TearDown. LC_ALL is then unset so
    // that LANG alone is left, and each later variable set overrides the ones before it.
    setLocale("");
    qunsetenv("LC_ALL");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemLanguageName(), QStringLiteral("GERMAN"));
    qputenv("LC_MESSAGES", "zh_TW.UTF-8");
    EXPECT_EQ(SystemLanguageName(), QStringLiteral("CHINESE_TRADITIONAL"));
    qputenv("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(SystemLanguageName(), QStringLiteral("ENGLISH"));
}

class CurrentLanguage : public LanguageFixture {};

TEST_F(CurrentLanguage, ChineseLocaleWithoutLangIniWritesLangIni)
{
    setLocale("zh_CN.UTF-8");
    makeLangFolder();
    EXPECT_EQ(CurrentLanguageName(programDir()), QStringLiteral("CHINESE_SIMPLIFIED"));
    EXPECT_EQ(readBytes("Lang.ini"), QByteArray("[Default]\r\nLanguage=CHINESE_SIMPLIFIED\r\n"));
}

// A blank Language value counts as no choice. The file is rewritten to just the Default section,
// dropping the comment and the Other section.
TEST_F(CurrentLanguage, BlankChoiceIsRewrittenWholeFromTheSystem)
{
    setLocale("en_US.UTF-8");
    writeLang("Lang.ini", "; chosen by hand\n[Default]\nLanguage=   \n[Other]\nKey=1\n");
    EXPECT_EQ(CurrentLanguageName(programDir()), QStringLiteral("ENGLISH"));
    EXPECT_EQ(readBytes("Lang.ini"), QByteArray("[Default]\r\nLanguage=ENGLISH\r\n"));
}

TEST_F(CurrentLanguage, WithoutLangFolderTheSystemNamesItAndNothingIsWritten)
{
    setLocale("zh_CN.UTF-8");
    EXPECT_EQ(CurrentLanguageName(programDir()), QStringLiteral("CHINESE_SIMPLIFIED"));
    EXPECT_FALSE(QDir(programDir() + "Lang").exists());
}

// Section and key names match whatever their case, and the value is returned as written, not
// upper-cased.
TEST_F(CurrentLanguage, LangIniWinsOverTheSystem)
{
    setLocale("zh_CN.UTF-8");
    writeLang("Lang.ini", "[default]\nlanguage = English\n");
    EXPECT_EQ(CurrentLanguageName(programDir()), QStringLiteral("English"));
    EXPECT_TRUE(InterfaceIsEnglish(programDir()));
}

// Only the Language value changes; other sections stay, and line ends come out as CR LF.
TEST_F(CurrentLanguage, ChoiceIsKeptWithTheRestOfLangIni)
{
    writeLang("Lang.ini", "[Default]\nLanguage=CHINESE_SIMPLIFIED\n[Notes]\nBy=operator\n");
    ASSERT_TRUE(SaveLanguageChoice(programDir(), "ENGLISH"));
    EXPECT_EQ(readBytes("Lang.ini"), QByteArray("[Default]\r\nLanguage=ENGLISH\r\n[Notes]\r\nBy=operator\r\n"));
}

TEST(LanguageTest, EnglishWhenTheLowerCasedNameContainsEnglish)
{
    const struct {
        const char *name;
        bool english;
    } cases[] = {{"ENGLISH", true},   {"english", true},           {"ENGLISH_US", true}, {"MyEnglish", true},
                 {"ENGLIS", false},   {"CHINESE_SIMPLIFIED", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsEnglishLanguage(QString::fromLatin1(c.name)), c.english) << c.name;
}
