#include "Settings.h"

#include "Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <dlfcn.h>

#include <optional>

namespace vestra {

namespace {

const QString kSection = QStringLiteral("common");
constexpr int kLargestFontSize = 600;

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList lines = fromGbk(bytes.constData(), bytes.size()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// The line index of the key inside the section, or -1.
qsizetype findKey(const QStringList &lines, qsizetype sectionStart, const QString &key)
{
    for (qsizetype i = sectionStart + 1; i < lines.size() && !sectionName(lines[i]); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype findSection(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i]); name && name->compare(kSection, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> value(const QStringList &lines, const QString &key)
{
    const qsizetype section = findSection(lines);
    const qsizetype at = section < 0 ? -1 : findKey(lines, section, key);
    if (at < 0)
        return std::nullopt;
    QString v = lines[at].mid(lines[at].indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Decimal, or hexadecimal as "$1F" or "0x1F".
std::optional<qint64> number(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    qint64 n = 0;
    if (text->startsWith(QLatin1Char('$')))
        n = text->mid(1).toLongLong(&ok, 16);
    else if (text->startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = text->mid(2).toLongLong(&ok, 16);
    else
        n = text->toLongLong(&ok, 10);
    return ok ? std::optional(n) : std::nullopt;
}

void setKey(QStringList &lines, const QString &key, const QString &text)
{
    qsizetype section = findSection(lines);
    if (section < 0) {
        lines << QLatin1Char('[') + kSection + QLatin1Char(']');
        section = lines.size() - 1;
    }
    const QString line = key + QLatin1Char('=') + text;
    if (const qsizetype at = findKey(lines, section, key); at >= 0) {
        lines[at] = line;
        return;
    }
    qsizetype end = section + 1;
    while (end < lines.size() && !sectionName(lines[end]))
        ++end;
    while (end > section + 1 && lines[end - 1].trimmed().isEmpty())
        --end;
    lines.insert(end, line);
}

}  // namespace

QString ownConfigPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ownConfigPath), &info) || !info.dli_fname)
        return {};
    const QFileInfo library(QFile::decodeName(info.dli_fname));
    return library.absolutePath() + QLatin1Char('/') + library.completeBaseName() + QStringLiteral(".ini");
}

Settings readSettings(const QString &path, const Settings &defaults)
{
    const QStringList lines = readLines(path);
    Settings s = defaults;
    if (const auto v = number(value(lines, QStringLiteral("TopDis"))); v && *v >= -100000 && *v <= 100000)
        s.topDistance = int(*v);
    if (const auto v = number(value(lines, QStringLiteral("ScrollFontSize"))); v && *v >= 1 && *v <= kLargestFontSize)
        s.fontSize = int(*v);
    if (const auto v = value(lines, QStringLiteral("ScrollFontName")); v && !v->isEmpty())
        s.fontName = *v;
    if (const auto v = number(value(lines, QStringLiteral("ScrollFontColor"))); v && *v >= 0 && *v <= 0xFFFFFF)
        s.fontColour = std::uint32_t(*v);
    return s;
}

bool writeSettings(const QString &path, const Settings &settings)
{
    QStringList lines = readLines(path);
    setKey(lines, QStringLiteral("TopDis"), QString::number(settings.topDistance));
    setKey(lines, QStringLiteral("ScrollFontSize"), QString::number(settings.fontSize));
    setKey(lines, QStringLiteral("ScrollFontName"), settings.fontName);
    setKey(lines, QStringLiteral("ScrollFontColor"), QString::number(settings.fontColour));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return file.commit();
}

}  // namespace vestra
