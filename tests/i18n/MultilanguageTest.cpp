/*
 * Tests TMultilanguage on the small TestWindow. attach() builds the component over the fixture's
 * program folder, routes informOperator into the shown list and calls activate(). activate() reads
 * Lang.ini, builds the language menu, generates the window's section into the language file and
 * applies it. Each test writes Lang.ini and language files with writeLang before attaching, then
 * checks the menu, the files on disk and the captions the window ends up with.
 */
#include "LanguageFixture.h"
#include "TestWindow.h"

#include "i18n/Multilanguage.h"

namespace {

struct Shown {
    QString caption;
    QString text;
};

}  // namespace

class Multilanguage : public LanguageFixture {
protected:
    std::vector<Shown> shown;

    TMultilanguage *attach(QWidget *window)
    {
        auto *component = new TMultilanguage(window, programDir());
        // Set before activate() so every notice the component gives lands in shown instead of a
        // real message box.
        component->informOperator = [this](QWidget *, const QString &caption, const QString &text) {
            shown.push_back({caption, text});
        };
        component->activate();
        return component;
    }

    static QAction *item(const QWidget *window, const char *name) { return window->findChild<QAction *>(name); }
};

TEST_F(Multilanguage, MenuOffersTheLanguagesThatHaveFiles)
{
    // Lang.ini names the language in lower case, and English is still chosen and checked below.
    writeLang("Lang.ini", "[Default]\nLanguage=english\n");
    writeLang("ENGLISH.ini", "");
    writeLang("CHINESE_SIMPLIFIED.ini", "");
    TestWindow window;
    TMultilanguage *component = attach(&window);

    QMenu *menu = component->languageMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("LanguageMenu"));
    EXPECT_EQ(menu->title(), QStringLiteral("&Language"));
    EXPECT_TRUE(window.findChild<QMenuBar *>()->actions().contains(menu->menuAction()));

    const struct {
        const char *name;
        const char *caption;
        bool visible;
        bool checked;
    } items[] = {
        {"Chinese_Traditional", "Chinese Traditional", false, false},
        {"Chinese_Simplified", "Chinese Simplified", true, false},
        {"English", "English", true, true},
    };
    // Exactly three items, in this order. Traditional Chinese is listed but hidden because it has
    // no file.
    ASSERT_EQ(menu->actions().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QAction *action = menu->actions().at(i);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(items[i].name));
        EXPECT_EQ(action->text(), QString::fromLatin1(items[i].caption));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isVisible(), items[i].visible) << items[i].name;
        EXPECT_EQ(action->isChecked(), items[i].checked) << items[i].name;
    }
    EXPECT_TRUE(component->isEnglish());
}

TEST_F(Multilanguage, WindowWithoutMainMenuGetsNoVisibleLanguageMenu)
{
    writeLang("Lang.ini", "[Default]\nLanguage=ENGLISH\n");
    writeLang("ENGLISH.ini", "");
    TestWindow window(false);
    TMultilanguage *component = attach(&window);
    window.show();

    EXPECT_EQ(window.findChild<QMenuBar *>(), nullptr);
    ASSERT_NE(component->languageMenu(), nullptr);
    EXPECT_FALSE(component->languageMenu()->isVisible());
    // The menu's action is attached to no widget, so nothing can show it.
    EXPECT_TRUE(component->languageMenu()->menuAction()->associatedObjects().isEmpty());
    // Nor does the window's section list it.
    EXPECT_FALSE(readBytes("ENGLISH.ini").contains("English.Caption"));
}

TEST_F(Multilanguage, ChoosingALanguageAsksForARestartAndClosesTheWindow)
{
    writeLang("Lang.ini", "[Default]\nLanguage=CHINESE_SIMPLIFIED\n");
    writeLang("ENGLISH.ini", "");
    TestWindow window;
    attach(&window);
    window.show();

    item(&window, "English")->trigger();
    EXPECT_TRUE(item(&window, "English")->isChecked());
    EXPECT_FALSE(item(&window, "Chinese_Simplified")->isChecked());
    // Lang.ini is rewritten whole with CRLF line ends, not edited in its original LF form.
    EXPECT_EQ(readBytes("Lang.ini"), QByteArray("[Default]\r\nLanguage=ENGLISH\r\n"));
    // Only the information notice appears, and the window then closes without a further question.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Change language,Please restart Propram！"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Multilanguage, GeneratesThenAppliesInTheSameActivation)
{
    writeLang("Lang.ini", "[Default]\nLanguage=ENGLISH\n");
    TestWindow first;
    attach(&first);
    // The first activation writes the section from the window's Chinese captions and applies that
    // same content, so the label stays Chinese.
    EXPECT_TRUE(readBytes("ENGLISH.ini").contains("[TTestForm]"));
    EXPECT_EQ(first.label->text(), QStringLiteral("名称"));

    // A translator's edit shows on the next window.
    writeLang("ENGLISH.ini", "[TTestForm]\nLabel1.Caption=Name\n");
    TestWindow second;
    attach(&second);
    // The second window reads the edited file, so the translated caption shows without restarting
    // anything.
    EXPECT_EQ(second.label->text(), QStringLiteral("Name"));
}

TEST_F(Multilanguage, WithoutLangFolderNothingIsWritten)
{
    // There is no Lang.ini, so the language follows the locale, and with no Lang folder nothing is
    // created.
    setLocale("zh_CN.UTF-8");
    TestWindow window;
    TMultilanguage *component = attach(&window);
    EXPECT_EQ(component->languageName(), QStringLiteral("CHINESE_SIMPLIFIED"));
    EXPECT_FALSE(QDir(programDir() + "Lang").exists());
    EXPECT_EQ(window.label->text(), QStringLiteral("名称"));
}

// A system language no file name stands for writes no file named ".ini".
TEST_F(Multilanguage, NoLanguageNameNoLanguageFile)
{
    setLocale("C");
    makeLangFolder();
    TestWindow window;
    TMultilanguage *component = attach(&window);
    EXPECT_TRUE(component->languageName().isEmpty());
    EXPECT_TRUE(component->languageFile().isEmpty());
    // Only Lang.ini may be in the folder afterwards, which shows no file was made from the empty
    // name.
    EXPECT_EQ(QDir(programDir() + "Lang").entryList(QDir::Files), QStringList({"Lang.ini"}));
}

TEST_F(Multilanguage, PropertiesSwitchTheSteps)
{
    writeLang("Lang.ini", "[Default]\nLanguage=ENGLISH\n");
    writeLang("ENGLISH.ini", "[TTestForm]\nLabel1.Caption=Name\n");
    TestWindow window;
    auto *component = new TMultilanguage(&window, programDir());
    // With Active false the file is not applied, so the label keeps its Chinese caption although
    // the file says Name. With ShowLanguageMenu false no menu is made at all.
    component->Active = false;
    component->ShowLanguageMenu = false;
    component->activate();
    EXPECT_EQ(window.label->text(), QStringLiteral("名称"));
    EXPECT_EQ(component->languageMenu(), nullptr);

    writeLang("Lang.ini", "[Default]\nLanguage=GERMAN\n");
    TestWindow other;
    auto *quiet = new TMultilanguage(&other, programDir());
    // With AutoGenIniFile false the section is not generated, so no GERMAN.ini appears for a
    // language that has no file.
    quiet->AutoGenIniFile = false;
    quiet->activate();
    EXPECT_FALSE(QFile::exists(langPath("GERMAN.ini")));
}
