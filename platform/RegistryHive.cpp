/*
 * Keeps registry-style keys and their named integer or string values in memory, and stores them in
 * a UTF-8 text file laid out as described below. load rebuilds memory from the file through the
 * same write calls callers use. save rebuilds the whole text and passes it to WriteFileAtomically.
 * Key paths are normalised to backslashes with no leading or trailing separators, and both keys
 * and value names match without regard to case. keyFor and valueFor create whatever they do not
 * find, so writes have no failure case.
 */
#include "platform/RegistryHive.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

// File layout, one key after another:
//   [Software\GNU\ffdshow]
//   "trayIcon"=dword:00000000
//   "whitelist"="ravelle;player.exe"
// Backslashes and quotes inside names and strings are escaped with a backslash,
// and CR and LF are written \r and \n. A key path that holds a line break, a
// quote or a bracket is written quoted the same way: ["Software\\odd]name"].

namespace {

QString normalKey(QString key)
{
    // Slashes and backslashes are interchangeable: "/Software/GNU/" becomes Software\GNU.
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    return key;
}

QString quoted(const QString &text)
{
    QString out = text;
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String("\""), QLatin1String("\\\""));
    out.replace(QLatin1String("\n"), QLatin1String("\\n"));
    out.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString keyHeader(const QString &path)
{
    static const QString special = QStringLiteral("\r\n\"[]");
    // A path free of these characters stays bare, so common paths stay readable.
    const bool plain = std::none_of(path.begin(), path.end(), [](QChar c) { return special.contains(c); });
    return QLatin1Char('[') + (plain ? path : quoted(path)) + QLatin1Char(']');
}

// Reads a quoted text starting at line[pos] (the opening quote); pos ends after the closing quote.
std::optional<QString> unquote(const QString &line, qsizetype &pos)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        // A backslash escapes the next character: n and r become line breaks, and anything else
        // stands for itself, so an escaped backslash or quote reads as one backslash or quote.
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            const QChar next = line.at(++pos);
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : next;
        } else {
            out += c;
        }
    }
    // Text without a closing quote fails.
    return std::nullopt;
}

}  // namespace

QString RegistryHive::userHivePath()
{
    // A non-empty RAVELLE_HIVE overrides the default path.
    const QString configured = qEnvironmentVariable("RAVELLE_HIVE");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ravelle/registry.hive");
}

RegistryHive::RegistryHive(QString fileName) : fileName_(std::move(fileName)) {}

bool RegistryHive::load()
{
    keys_.clear();
    QFile file(fileName_);
    // A missing file is an empty hive rather than an error; keys_ has already been cleared in
    // either case.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString currentKey;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString inside = line.mid(1, line.size() - 2);
            qsizetype quotePos = 0;
            const std::optional<QString> quotedPath = unquote(inside, quotePos);
            // A header reads as quoted only when the quoted text fills the brackets exactly;
            // anything else is taken as a bare path.
            currentKey = normalKey(quotedPath && quotePos == inside.size() ? *quotedPath : inside);
            // Creating the key here keeps keys that have no values.
            createKey(currentKey);
            continue;
        }
        // Value lines before the first header are dropped.
        if (currentKey.isEmpty())
            continue;
        qsizetype pos = 0;
        const std::optional<QString> name = unquote(line, pos);
        if (!name || pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        const QString rest = line.mid(pos);
        if (rest.startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            // A dword holds up to 32 unsigned hex bits, stored as the same bits in a qint32, so
            // dword:ffffffff reads as -1.
            const quint32 number = rest.mid(6).toUInt(&ok, 16);
            // When a name appears twice in one key, the later line wins, because the writes
            // replace by name.
            if (ok)
                writeInteger(currentKey, *name, static_cast<qint32>(number));
        } else if (const std::optional<QString> text = unquote(line, pos)) {
            writeString(currentKey, *name, *text);
        }
    }
    return true;
}

bool RegistryHive::save() const
{
    // The hive's folder is created first, because the default path lies in a folder that may not
    // exist yet.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QString text;
    QTextStream out(&text);
    for (const Key &key : keys_) {
        out << keyHeader(key.path) << '\n';
        for (const Value &value : key.values) {
            out << quoted(value.name) << '=';
            if (value.isString)
                out << quoted(value.text) << '\n';
            else
                out << "dword:" << QString::number(static_cast<quint32>(value.number), 16).rightJustified(8, QLatin1Char('0')) << '\n';
        }
        out << '\n';
    }
    out.flush();
    return WriteFileAtomically(fileName_, text.toUtf8());
}

const RegistryHive::Key *RegistryHive::findKey(const QString &key) const
{
    const QString path = normalKey(key);
    for (const Key &k : keys_) {
        if (k.path.compare(path, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

RegistryHive::Key &RegistryHive::keyFor(const QString &key)
{
    if (const Key *found = findKey(key))
        return const_cast<Key &>(*found);
    // A new key is stored normalised, and every lookup normalises its query the same way.
    keys_.push_back(Key{normalKey(key), {}});
    return keys_.back();
}

bool RegistryHive::hasKey(const QString &key) const
{
    return findKey(key) != nullptr;
}

void RegistryHive::createKey(const QString &key)
{
    keyFor(key);
}

QStringList RegistryHive::keys() const
{
    QStringList out;
    for (const Key &k : keys_)
        out << k.path;
    return out;
}

QStringList RegistryHive::valueNames(const QString &key) const
{
    QStringList out;
    if (const Key *k = findKey(key)) {
        for (const Value &v : k->values)
            out << v.name;
    }
    return out;
}

const RegistryHive::Value *RegistryHive::findValue(const QString &key, const QString &name) const
{
    const Key *k = findKey(key);
    if (!k)
        return nullptr;
    for (const Value &v : k->values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

RegistryHive::Value &RegistryHive::valueFor(const QString &key, const QString &name)
{
    Key &k = keyFor(key);
    for (Value &v : k.values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    // A new value keeps the spelling of its first write; later writes with different case reuse
    // the same entry.
    k.values.push_back(Value{name});
    return k.values.back();
}

std::optional<qint32> RegistryHive::readInteger(const QString &key, const QString &name) const
{
    const Value *v = findValue(key, name);
    // A value of the other type reads as absent, so a string never reads as a number.
    if (!v || v->isString)
        return std::nullopt;
    return v->number;
}

std::optional<QString> RegistryHive::readString(const QString &key, const QString &name) const
{
    const Value *v = findValue(key, name);
    if (!v || !v->isString)
        return std::nullopt;
    return v->text;
}

void RegistryHive::writeInteger(const QString &key, const QString &name, qint32 value)
{
    Value &v = valueFor(key, name);
    v.isString = false;
    v.number = value;
    // Setting the type clears the other field, so a value holds only one kind at a time.
    v.text.clear();
}

void RegistryHive::writeString(const QString &key, const QString &name, const QString &value)
{
    Value &v = valueFor(key, name);
    v.isString = true;
    v.text = value;
    v.number = 0;
}
