/*
 * Maps a POSIX locale string to a language-file name in capitals, using a fixed table of primary
 * language codes and, for Chinese only, the territory. SystemLanguageName passes it the first
 * locale variable that is set.
 */
#include "i18n/LanguageName.h"

#include <QHash>

namespace {

// One name per primary language. Serbian and Bosnian share Croatian's
// primary language identifier, and so its name.
const QHash<QString, QString> &namesByLanguageCode()
{
    // Built once on first use and shared by later calls. Several codes share one name: "he" and
    // "iw" give HEBREW; "no", "nb" and "nn" give NORWEGIAN.
    static const QHash<QString, QString> names{
        {"ar", "ARABIC"},     {"bg", "BULGARIAN"},  {"ca", "CATALAN"},    {"cs", "CZECH"},      {"da", "DANISH"},
        {"de", "GERMAN"},     {"el", "GREEK"},      {"es", "SPANISH"},    {"fi", "FINNISH"},    {"fr", "FRENCH"},
        {"he", "HEBREW"},     {"iw", "HEBREW"},     {"hu", "HUNGARIAN"},  {"is", "ICELANDIC"},  {"it", "ITALIAN"},
        {"ja", "JAPANESE"},   {"ko", "KOREAN"},     {"nl", "DUTCH"},      {"no", "NORWEGIAN"},  {"nb", "NORWEGIAN"},
        {"nn", "NORWEGIAN"},  {"pl", "POLISH"},     {"pt", "PORTUGUESE"}, {"ro", "ROMANIAN"},   {"ru", "RUSSIAN"},
        {"hr", "CROATIAN"},   {"sr", "CROATIAN"},   {"bs", "CROATIAN"},   {"sk", "SLOVAK"},     {"sq", "ALBANIAN"},
        {"sv", "SWEDISH"},    {"th", "THAI"},       {"tr", "TURKISH"},    {"id", "INDONESIAN"}, {"be", "BELARUSIAN"},
        {"sl", "SLOVENIAN"},  {"et", "ESTONIAN"},   {"lv", "LATVIAN"},    {"lt", "LITHUANIAN"}, {"fa", "FARSI"},
        {"vi", "VIETNAMESE"}, {"eu", "BASQUE"},     {"af", "AFRIKAANS"},  {"fo", "FAEROESE"},   {"en", "ENGLISH"},
    };
    return names;
}

// Chinese by region: the mainland writes simplified characters; Taiwan, Hong
// Kong and Singapore count as traditional, as the language files always have.
QString chineseName(const QString &territory)
{
    if (territory == QLatin1String("CN"))
        return QStringLiteral("CHINESE_SIMPLIFIED");
    if (territory == QLatin1String("TW") || territory == QLatin1String("HK") || territory == QLatin1String("SG"))
        return QStringLiteral("CHINESE_TRADITIONAL");
    // An empty territory, as in a bare "zh", or any other region gives no name.
    return {};
}

}  // namespace

QString LanguageNameOfLocale(const QString &locale)
{
    // language[_territory][.codeset][@modifier]
    QString name = locale.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0).trimmed();
    // The language is lowercased and the territory uppercased, so "ZH_cn" counts as "zh_CN".
    // Trace: "zh_CN.UTF-8@x" drops "@x", then ".UTF-8", leaving language "zh" and territory "CN",
    // hence CHINESE_SIMPLIFIED; "C" gives language "c", absent from the table, hence an empty
    // name.
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    const QString territory = name.section(QLatin1Char('_'), 1, 1).toUpper();
    if (language == QLatin1String("zh"))
        return chineseName(territory);
    return namesByLanguageCode().value(language);
}

QString SystemLanguageName()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // The first non-empty variable decides even when its locale has no name: LC_ALL=C with
        // LANG=de_DE.UTF-8 gives an empty name, not GERMAN.
        if (!value.isEmpty())
            return LanguageNameOfLocale(value);
    }
    return {};
}
