/*
 * Builds and manages the station's autostart desktop entry. contents() turns the executable's path
 * and any saved environment into the entry's text, quoting each Exec argument and escaping string
 * values. create() makes the folder and writes the text atomically, remove() deletes the file, and
 * StartupShortcut picks one of these by number.
 */
#include "platform/AutostartEntry.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// exists(), create() and remove() all look for this one fixed name in the folder.
const QString kFileName = QStringLiteral("ravelle.desktop");
const QString kEntryName = QStringLiteral("多路硬盘播出系统R6400");

// A value of type string in a desktop entry: backslashes doubled.
QString stringValue(const QString &text)
{
    // Only backslashes are escaped here; contents() turns down line breaks before any value
    // reaches this point.
    return QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// One argument of an Exec key: quoted, with the characters that stay special
// inside quotes escaped, and '%' doubled so it is not read as a field code.
QString execArgument(const QString &argument)
{
    // For a"b%c the loop builds a\"b%%c: the quote gets a backslash and the percent sign is
    // doubled.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

AutostartEntry::AutostartEntry(QString executable, QString folder, Environment environment)
    : executable_(std::move(executable)), folder_(std::move(folder)), environment_(std::move(environment))
{
}

QString AutostartEntry::DefaultFolder()
{
    // The variable is ignored when it is empty or relative, and the home folder's .config is used.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories ignore a relative setting.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/");
}

QString AutostartEntry::filePath() const
{
    return folder_ + kFileName;
}

bool AutostartEntry::exists() const
{
    return QFileInfo(filePath()).isFile();
}

QString AutostartEntry::contents() const
{
    // An empty result makes create() refuse to write, because a line break would end the key's
    // line early.
    if (QDir::isRelativePath(executable_) || hasLineBreak(executable_))
        return QString();
    QStringList command;
    // With variables the command reads "/usr/bin/env" "NAME=value" … "executable", each part
    // quoted separately.
    if (!environment_.isEmpty()) {
        command << execArgument(QStringLiteral("/usr/bin/env"));
        for (const auto &[name, value] : environment_) {
            // A name containing '=' would be split at the wrong place by env, so the whole entry
            // is refused.
            if (name.isEmpty() || name.contains(QLatin1Char('=')) || hasLineBreak(name) || hasLineBreak(value))
                return QString();
            command << execArgument(name + QLatin1Char('=') + value);
        }
    }
    command << execArgument(executable_);
    // The entry's Path key starts the program in its own folder.
    const QString workingDir = QFileInfo(executable_).absolutePath();
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "TryExec=%2\n"
                          "Exec=%3\n"
                          "Path=%4\n"
                          "Terminal=false\n")
        .arg(kEntryName, stringValue(executable_), stringValue(command.join(QLatin1Char(' '))), stringValue(workingDir));
}

bool AutostartEntry::create() const
{
    const QString text = contents();
    // The folder must exist before the write, because the temporary file is made next to the
    // target.
    if (text.isEmpty() || !QDir().mkpath(folder_))
        return false;
    return WriteFileAtomically(filePath(), text.toUtf8());
}

bool AutostartEntry::remove() const
{
    // An entry that is already missing counts as removed.
    return !exists() || QFile::remove(filePath());
}

bool StartupShortcut(const AutostartEntry &entry, int action)
{
    switch (action) {
    case 0:
        return entry.exists();
    case 1:
        return entry.remove();
    case 2:
        return entry.create();
    default:
        return false;
    }
}
