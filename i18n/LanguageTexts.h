#pragma once

#include <QString>
#include <QStringList>

// The texts the station puts together while it runs: messages, captions that
// carry a value, texts that follow the station's state. Each has a key in the
// section [Texts] of the language files, and a Chinese and an English text of
// its own: a language file's value stands first, else the English text in an
// English interface (the language test) and the Chinese one in any other.
// "%1", "%2" mark the values filled in.

// Takes the texts of that language under programDir from now on. With
// writeMissing, the [Texts] section with the language's own texts is written
// into its file when the file lacks it, as the windows write their sections.
void UseLanguageTexts(const QString &programDir, const QString &languageName, bool writeMissing = true);

// The texts of a language while it lives, those chosen before it afterwards.
// Every window's language component holds one, so the messages follow the
// language of the windows that are open.
class LanguageTextsScope {
public:
    LanguageTextsScope(const QString &programDir, const QString &languageName, bool writeMissing);
    ~LanguageTextsScope();
    LanguageTextsScope(const LanguageTextsScope &) = delete;
    LanguageTextsScope &operator=(const LanguageTextsScope &) = delete;

private:
    QString previousFile_;
    bool previousEnglish_ = false;
};

// The text of the key in the current language. A key that is not in the
// table is a fault of the caller and reads as the key itself.
QString LanguageText(const char *key);

// The table, for the language files' makers and their tests.
QStringList LanguageTextKeys();
QString ChineseLanguageText(const QString &key);
QString EnglishLanguageText(const QString &key);

// The section that holds the texts in a language file.
QString LanguageTextsSection();
