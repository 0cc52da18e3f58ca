#pragma once

#include <QString>

// Language names as the language files are named: "ENGLISH", "GERMAN",
// "CHINESE_SIMPLIFIED", ... The name of a POSIX locale such as "zh_CN.UTF-8";
// empty for locales no language file name stands for ("C", "POSIX", "zh_MO").
QString LanguageNameOfLocale(const QString &locale);

// The language of the user's messages locale: LC_ALL, then LC_MESSAGES, then LANG.
QString SystemLanguageName();
