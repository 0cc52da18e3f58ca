#pragma once

#include <QString>

// The language files live in "Lang/" under the program directory: "Lang.ini"
// names the current language in [Default] Language=, and each language has
// a file of its own, "<LANGUAGE NAME>.ini", with one section per window.

QString LanguageFolder(const QString &programDir);
// Empty when the language name is empty: no file stands for no language.
QString LanguageFilePath(const QString &programDir, const QString &languageName);

// The language in Lang.ini, else the system's. In the second case Lang.ini is
// rewritten with that name, if the Lang folder exists.
QString CurrentLanguageName(const QString &programDir);

// Keeps the operator's choice in Lang.ini for the next start; false when it could not be written.
bool SaveLanguageChoice(const QString &programDir, const QString &languageName);

// Made at start so that the windows write their sections for the translators.
// The language files shipped in "Lang/" beside the program (shippedDir) that
// the folder lacks are copied into it; files already there are the station's
// own and stay as they are.
void MakeLanguageFolder(const QString &programDir, const QString &shippedDir = {});

// The language test: windows that show one of two fixed texts take the
// English one when this holds for the current language name.
bool IsEnglishLanguage(const QString &languageName);
bool InterfaceIsEnglish(const QString &programDir);
