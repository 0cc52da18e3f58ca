#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LanguageTextsScope;
class QMenu;
class QWidget;

// TMultilanguage: the part of every window that puts the current language's
// texts in place of the designed ones, writes the window's section for the
// translators when the language file lacks it, and offers the language menu.
// The chosen language takes effect at the next start.
class TMultilanguage : public QObject {
    Q_OBJECT
public:
    // Belongs to `window`; programDir is the program's directory, which holds "Lang/".
    TMultilanguage(QWidget *window, QString programDir);
    ~TMultilanguage() override;

    bool Active = true;            // apply the language file when the window is made
    bool ShowLanguageMenu = true;  // add the language menu to the window's main menu
    bool AutoGenIniFile = true;    // write the window's section when the file lacks it

    // Call once the window's controls exist and before the window fills in
    // texts of its own making: the language menu, then generation, then application.
    void activate();

    // The current language, fixed when the component was made.
    const QString &languageName() const { return languageName_; }
    QString languageFile() const;
    bool isEnglish() const;
    // The "LanguageMenu" menu; not shown when the window has no main menu. Null before activate().
    QMenu *languageMenu() const { return languageMenu_; }

    // Tells the operator that the new language needs a restart; a message box unless replaced.
    std::function<void(QWidget *window, const QString &caption, const QString &text)> informOperator;

private:
    void buildLanguageMenu();
    void chooseLanguage(const QString &languageName);

    QWidget *window_;
    QString programDir_;
    QString languageName_;
    QMenu *languageMenu_ = nullptr;
    std::unique_ptr<QMenu> undisplayedMenu_;  // the menu of a window without a main menu
    std::unique_ptr<LanguageTextsScope> texts_;  // the messages the window shows, in its language
};

// The component of a window with all three properties on, activated at once.
TMultilanguage *AttachMultilanguage(QWidget *window, const QString &programDir);
