/*
 * Joins a list into one comma-separated text, quoting items where needed, and splits such text
 * back in one pass over its characters. The profile variant splits a second time with a quote pair
 * added when the first pass meets quotes out of place.
 */
#include "i18n/CommaText.h"

namespace {

// An empty item is quoted because [""] written bare would be an empty text, which splits to no
// items; edge spaces are quoted because unquoted items are trimmed.
bool needsQuotes(const QString &item)
{
    return item.isEmpty() || item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"')) || item.front().isSpace()
        || item.back().isSpace();
}

// Also tells whether every quote stood where the written form puts quotes.
QStringList split(const QString &text, bool *clean)
{
    *clean = true;
    QStringList items;
    if (text.trimmed().isEmpty())
        return items;
    QString item;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"'))
                item += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                item += text[++i];
            else
                quoted = false;
        } else if (c == QLatin1Char(',')) {
            items << (wasQuoted ? item : item.trimmed());
            item.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && !wasQuoted && item.trimmed().isEmpty()) {
            item.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted) {
            // Text after an item's closing quote is dropped.
            *clean = *clean && c.isSpace();
        } else {
            *clean = *clean && c != QLatin1Char('"');
            item += c;
        }
    }
    *clean = *clean && !quoted;
    items << (wasQuoted ? item : item.trimmed());
    return items;
}

}  // namespace

QString JoinCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        if (needsQuotes(item))
            parts << QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            parts << item;
    }
    return parts.join(QLatin1Char(','));
}

QStringList SplitCommaText(const QString &text)
{
    bool clean = true;
    return split(text, &clean);
}

QStringList SplitProfileCommaText(const QString &value)
{
    bool clean = true;
    QStringList items = split(value, &clean);
    if (clean)
        return items;
    bool rewrappedClean = true;
    // Example: ["a,b","c"] joins to "a,b","c", which the profile layer cuts to a,b","c; that
    // splits unclean, and with the pair put back it splits to the two original items.
    QStringList rewrapped = split(QLatin1Char('"') + value + QLatin1Char('"'), &rewrappedClean);
    return rewrappedClean ? rewrapped : items;
}
