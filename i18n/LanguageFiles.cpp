/*
 * Builds the paths of the language folder and its per-language files under a program directory,
 * and keeps the chosen language name in Lang.ini there. CurrentLanguageName reads that choice and,
 * when it is blank, falls back to the system's language and records it. SaveLanguageChoice stores
 * an operator's choice, and MakeLanguageFolder creates the folder and seeds it from a shipped
 * copy.
 */
#include "i18n/LanguageFiles.h"

#include "i18n/LanguageName.h"
#include "platform/AtomicFile.h"
#include "platform/GbkText.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Default");
const QString kKey = QStringLiteral("Language");

QString choiceFile(const QString &programDir)
{
    return LanguageFolder(programDir) + QStringLiteral("Lang.ini");
}

// The whole file, two lines, whatever it held before. A file that already
// reads so is left alone, as the name is asked for by every window.
void rewriteChoiceFile(const QString &path, const QString &languageName)
{
    // Rewriting drops any other sections and keys the file held. With an empty name the file still
    // gets "Language=" with nothing after it, and the byte comparison keeps later calls from
    // writing it again.
    const QByteArray bytes = unicodeToGbk(QStringLiteral("[Default]\r\nLanguage=") + languageName + QStringLiteral("\r\n"));
    if (QFile old(path); old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return;
    WriteFileAtomically(path, bytes);
}

}  // namespace

QString LanguageFolder(const QString &programDir)
{
    // The trailing slash lets choiceFile and LanguageFilePath append a file name directly, e.g.
    // "/opt/app" gives "/opt/app/Lang/".
    return QDir(programDir).filePath(QStringLiteral("Lang")) + QLatin1Char('/');
}

QString LanguageFilePath(const QString &programDir, const QString &languageName)
{
    return languageName.isEmpty() ? QString() : LanguageFolder(programDir) + languageName + QStringLiteral(".ini");
}

QString CurrentLanguageName(const QString &programDir)
{
    const QString path = choiceFile(programDir);
    const QString chosen = ProfileFile(path).readString(kSection, kKey, QString()).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    const QString system = SystemLanguageName();
    // The fallback is recorded only when the Lang folder already exists; otherwise the system name
    // is returned and nothing is written.
    if (QFileInfo(LanguageFolder(programDir)).isDir())
        rewriteChoiceFile(path, system);
    return system;
}

bool SaveLanguageChoice(const QString &programDir, const QString &languageName)
{
    ProfileFile file(choiceFile(programDir));
    file.writeString(kSection, kKey, languageName);
    return file.save();
}

void MakeLanguageFolder(const QString &programDir, const QString &shippedDir)
{
    const QString folder = LanguageFolder(programDir);
    QDir().mkpath(folder);
    if (shippedDir.isEmpty())
        return;
    const QDir shipped(LanguageFolder(shippedDir));
    // When the shipped folder and the program's are the same, each file would be copied onto
    // itself, so nothing is copied.
    if (shipped.absolutePath() == QDir(folder).absolutePath())
        return;
    for (const QFileInfo &file : shipped.entryInfoList({QStringLiteral("*.ini")}, QDir::Files)) {
        const QString target = folder + file.fileName();
        // Lang.ini is never copied, so the shipped choice cannot replace the station's; shipped
        // GERMAN.ini is copied only while Lang/GERMAN.ini is absent.
        if (file.fileName().compare(QStringLiteral("Lang.ini"), Qt::CaseInsensitive) != 0 && !QFileInfo::exists(target))
            QFile::copy(file.absoluteFilePath(), target);
    }
}

bool IsEnglishLanguage(const QString &languageName)
{
    return languageName.toLower().contains(QLatin1String("english"));
}

bool InterfaceIsEnglish(const QString &programDir)
{
    return IsEnglishLanguage(CurrentLanguageName(programDir));
}
