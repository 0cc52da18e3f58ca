/*
 * Keeps a profile file as a list of sections, each a list of lines that remember their saved text,
 * so a save writes back unchanged every line no write touched. The constructor reads and parses
 * the whole file once. Reads look sections and keys up by case-insensitive name. Writes edit or
 * insert lines in memory and refuse anything that would not parse back the same. save joins
 * everything with CR LF, encodes it as GBK and passes it to WriteFileAtomically. Section 0 is
 * always a headerless section holding any lines before the first header.
 */
#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/GbkText.h"

#include <QFile>

#include <limits>
#include <optional>

namespace {

// Trims only spaces and tabs, so any other whitespace stays part of names and values.
QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString &trimmedText)
{
    return trimmedText.startsWith(u';');
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// True when section, key and value read back from the saved file as they were written.
bool writable(const QString &section, const QString &key, const QString &value)
{
    // These checks mirror the parse in the constructor: a leading '[' would read as a header, a
    // leading ';' as a comment, and an '=' in the key would split it early.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (section.contains(u']'))
        return false;
    return !key.contains(u'=') && !key.startsWith(u'[') && !isComment(key);
}

// A value written inside matching quotes reads without them.
QString unquoted(const QString &value)
{
    // The quotes must match at both ends: 'abc' reads as abc, while 'abc" stays as written.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    // A character beyond the base, such as 'a' in decimal, counts as no digit.
    return digit < base ? digit : -1;
}

// Optional sign, then decimal digits, or hexadecimal digits after "$" or "0x".
// Decimal must fit an int; hexadecimal may use all 32 bits and wraps, so
// "$FFFFFFFF" is -1. Anything else, trailing characters included, fails.
std::optional<int> parseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, a bare sign or a bare prefix has no digits and fails.
    if (i == n)
        return std::nullopt;

    // The limit is checked after each digit, so the 64-bit magnitude never overflows. Negative
    // decimal allows one more than INT_MAX, so "-2147483648" parses.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull
                        : negative   ? quint64(std::numeric_limits<int>::max()) + 1
                                     : quint64(std::numeric_limits<int>::max());
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    quint32 bits = static_cast<quint32>(magnitude);
    // Negation is done on unsigned 32-bit values, so "-$1" gives -1 and "-2147483648" gives
    // INT_MIN.
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

} // namespace

ProfileFile::ProfileFile(QString path)
    : path_(std::move(path))
{
    // The headerless section is added first, even for a missing file, so sections_.last() always
    // exists to take lines.
    sections_.append(Section{});

    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Splitting on LF and chopping CR below accepts both LF and CR LF files. The empty piece after
    // a final newline is dropped so that a save adds no blank line.
    QStringList lines = gbkToUnicode(file.readAll()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();

    for (QString &text : lines) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString t = trimmed(text);
        const qsizetype close = t.indexOf(u']');
        // A header needs '[' first and a ']' later. Text after the ']' stays in the saved header
        // line but is not part of the name.
        if (t.startsWith(u'[') && close > 0) {
            sections_.append(Section{trimmed(QStringView(t).mid(1, close - 1)), text, {}});
            continue;
        }
        Line line{text, {}, {}, false};
        const qsizetype equals = t.indexOf(u'=');
        // A line with '=' that starts with ';' stays a comment. A line without '=' is kept as a
        // non-key line, which sectionKeys still lists.
        if (equals >= 0 && !isComment(t)) {
            line.key = trimmed(QStringView(t).left(equals));
            line.value = trimmed(QStringView(t).mid(equals + 1));
            line.isKey = true;
        }
        sections_.last().lines.append(line);
    }
}

const ProfileFile::Section *ProfileFile::findSection(const QString &name) const
{
    const QString wanted = trimmed(name);
    for (const Section &section : sections_) {
        // The headerless section is skipped, so keys before the first header are never found. When
        // two headers share a name, the first one wins.
        if (!section.header.isEmpty() && sameName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

const ProfileFile::Line *ProfileFile::findKey(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    const QString wanted = trimmed(key);
    if (!found || wanted.isEmpty())
        return nullptr;
    for (const Line &line : found->lines) {
        if (line.isKey && sameName(line.key, wanted))
            return &line;
    }
    return nullptr;
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *line = findKey(section, key);
    return line ? unquoted(line->value) : defaultValue;
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = findKey(section, key);
    if (!line)
        return defaultValue;
    return parseInteger(unquoted(line->value)).value_or(defaultValue);
}

bool ProfileFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList ProfileFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    const Section *found = findSection(section);
    if (!found)
        return keys;
    for (const Line &line : found->lines) {
        if (line.isKey) {
            if (!line.key.isEmpty())
                keys.append(line.key);
            continue;
        }
        const QString t = trimmed(line.text);
        if (!t.isEmpty() && !isComment(t))
            keys.append(t);
    }
    return keys;
}

ProfileFile::Section &ProfileFile::sectionForWrite(const QString &name)
{
    // The const pointer is turned back into an index into sections_ to get a reference that can be
    // written.
    if (const Section *found = findSection(name))
        return sections_[found - sections_.constData()];

    // Keep a blank line between the old last section and the new one.
    Section &last = sections_.last();
    const bool lastIsEmpty = last.header.isEmpty() && last.lines.isEmpty();
    // A blank line is added when the last section is empty or ends in a non-blank line, except for
    // the still-empty headerless section of a new file.
    if (!lastIsEmpty && (last.lines.isEmpty() || !trimmed(last.lines.last().text).isEmpty()))
        last.lines.append(Line{});

    const QString clean = trimmed(name);
    sections_.append(Section{clean, u'[' + clean + u']', {}});
    return sections_.last();
}

bool ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString cleanKey = trimmed(key);
    if (cleanKey.isEmpty() || !writable(section, cleanKey, value))
        return false;
    Section &target = sectionForWrite(section);

    for (Line &line : target.lines) {
        if (line.isKey && sameName(line.key, cleanKey)) {
            // An existing key keeps its spelling from the file, but the line is rebuilt as
            // key=value, dropping the original spacing around '='.
            line.text = line.key + u'=' + value;
            line.value = trimmed(value);
            return true;
        }
    }

    // New keys go after the last entry, ahead of any blank lines that end the
    // section; a section holding only comments gets them after the comments.
    qsizetype lastEntry = -1;
    qsizetype lastNonBlank = -1;
    for (qsizetype i = 0; i < target.lines.size(); ++i) {
        const QString t = trimmed(target.lines[i].text);
        if (t.isEmpty())
            continue;
        lastNonBlank = i;
        if (!isComment(t))
            lastEntry = i;
    }
    // Lines [a=1, ;note, blank] give lastEntry 0, so the new key goes in at 1, before the comment.
    // Lines [;note, blank] give lastNonBlank 0, also inserting at 1. An empty section inserts at
    // 0.
    const qsizetype at = (lastEntry >= 0 ? lastEntry : lastNonBlank) + 1;
    target.lines.insert(at, Line{cleanKey + u'=' + value, cleanKey, trimmed(value), true});
    return true;
}

bool ProfileFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseSection(const QString &section)
{
    const QString wanted = trimmed(section);
    // Removes every section of that name, duplicates included; the headerless section can never
    // match.
    sections_.removeIf([&](const Section &s) { return !s.header.isEmpty() && sameName(s.name, wanted); });
}

bool ProfileFile::save() const
{
    // Every line, the last one included, ends in CR LF.
    const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    for (const Section &section : sections_) {
        if (!section.header.isEmpty())
            text += section.header + lineEnd;
        for (const Line &line : section.lines)
            text += line.text + lineEnd;
    }

    // Characters GBK cannot hold are saved as '?' without the result turning false.
    return WriteFileAtomically(path_, unicodeToGbk(text));
}
