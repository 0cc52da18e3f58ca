/*
 * Gives a window a language component that fixes the current language when it is made, then on
 * activate() builds the language menu, writes the window's section into the language file when
 * asked, applies the file's texts and installs a LanguageTextsScope so that later messages follow
 * the same language. Choosing another language from the menu only saves the choice, tells the
 * operator and closes the window. languageName_ never changes afterwards, so the choice takes
 * effect at the next start. AttachMultilanguage makes and activates the component in one step.
 */
#include "i18n/Multilanguage.h"

#include "controls/AccessibleNames.h"
#include "i18n/LanguageFiles.h"
#include "i18n/LanguageSection.h"
#include "i18n/LanguageTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// name is matched, ignoring case, against the current language name to check the item; caption is
// the menu text; language is the name saved and used to find the file.
struct LanguageItem {
    const char *name;
    const char *caption;
    const char *language;
};

// The order of the menu's items.
const LanguageItem kLanguageItems[] = {
    {"Chinese_Traditional", "Chinese Traditional", "CHINESE_TRADITIONAL"},
    {"Chinese_Simplified", "Chinese Simplified", "CHINESE_SIMPLIFIED"},
    {"English", "English", "ENGLISH"},
};

// Looks for the bar of a QMainWindow first, then a bar set on the window's layout, then a direct
// child QMenuBar; null when there is none.
QMenuBar *mainMenuOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    if (window->layout())
        if (auto *bar = qobject_cast<QMenuBar *>(window->layout()->menuBar()))
            return bar;
    // Direct children only, so a menu bar inside a nested widget is not taken for the window's
    // own.
    return window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

// languageName_ is computed from programDir_ here, which works only because programDir_ is
// declared before languageName_; swapping them would read an empty directory.
TMultilanguage::TMultilanguage(QWidget *window, QString programDir)
    : QObject(window), window_(window), programDir_(std::move(programDir)), languageName_(CurrentLanguageName(programDir_))
{
    setObjectName(QStringLiteral("Multilanguage1"));
    informOperator = [](QWidget *parent, const QString &caption, const QString &text) {
        QMessageBox::information(parent, caption, text);
    };
}

TMultilanguage::~TMultilanguage() = default;

QString TMultilanguage::languageFile() const
{
    return LanguageFilePath(programDir_, languageName_);
}

bool TMultilanguage::isEnglish() const
{
    return IsEnglishLanguage(languageName_);
}

void TMultilanguage::activate()
{
    // The null check keeps a second activate() from adding a second menu.
    if (ShowLanguageMenu && !languageMenu_)
        buildLanguageMenu();
    // An empty path skips generation and application, but the texts scope below is still
    // installed.
    if (const QString file = languageFile(); !file.isEmpty()) {
        // Runs before application, while the controls still show their designed texts.
        if (AutoGenIniFile && QFileInfo(LanguageFolder(programDir_)).isDir())
            GenerateLanguageSection(window_, file);
        if (Active) {
            ApplyLanguageSection(window_, file);
            // Called after application so it sees the applied texts.
            RefreshAccessibleNames(window_);
        }
    }
    // What the window shows later (messages, captions with values) follows its language.
    if (!texts_)
        texts_ = std::make_unique<LanguageTextsScope>(programDir_, languageName_, AutoGenIniFile);
}

void TMultilanguage::buildLanguageMenu()
{
    const QString caption = QStringLiteral("&Language");
    if (QMenuBar *bar = mainMenuOf(window_)) {
        languageMenu_ = bar->addMenu(caption);
    } else {
        // Without a main menu the menu is owned here and never shown, but languageMenu() still
        // returns it.
        undisplayedMenu_ = std::make_unique<QMenu>(caption);
        languageMenu_ = undisplayedMenu_.get();
    }
    languageMenu_->setObjectName(QStringLiteral("LanguageMenu"));

    // The group, parented to the menu, keeps at most one item checked.
    auto *group = new QActionGroup(languageMenu_);
    for (const LanguageItem &entry : kLanguageItems) {
        const QString language = QString::fromLatin1(entry.language);
        QAction *item = languageMenu_->addAction(QString::fromLatin1(entry.caption));
        item->setObjectName(QString::fromLatin1(entry.name));
        item->setCheckable(true);
        item->setActionGroup(group);
        // An item is shown only when its language file exists.
        item->setVisible(QFileInfo(LanguageFilePath(programDir_, language)).isFile());
        // For example, "Chinese_Simplified" matches a current language of "CHINESE_SIMPLIFIED".
        item->setChecked(item->objectName().compare(languageName_, Qt::CaseInsensitive) == 0);
        connect(item, &QAction::triggered, this, [this, language] { chooseLanguage(language); });
    }
}

// Neither changes languageName_ nor reapplies any texts; the window closes with its current
// language.
void TMultilanguage::chooseLanguage(const QString &languageName)
{
    SaveLanguageChoice(programDir_, languageName);
    if (informOperator)
        informOperator(window_, QStringLiteral("Information"), QStringLiteral("Change language,Please restart Propram！"));
    window_->close();
}

// Parented to the window, so it is destroyed with it.
TMultilanguage *AttachMultilanguage(QWidget *window, const QString &programDir)
{
    auto *component = new TMultilanguage(window, programDir);
    component->activate();
    return component;
}
