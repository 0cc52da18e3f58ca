/*
 * Works out the station's folders from the folder of its executable. The layout counts as
 * installed only when that folder is named bin and ../lib/ravelle is a folder beside it. Otherwise
 * the library, shared and program folders are all the executable's own folder, and the system
 * folder is fixed.
 */
#include "platform/ProgramLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString folder(const QString &path)
{
    // cleanPath resolves the "/../" steps and drops any trailing slash, which is then added back
    // exactly once.
    QString cleaned = QDir::cleanPath(path);
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

}  // namespace

ProgramLayout ProgramLayoutOf(const QString &executableDir)
{
    ProgramLayout layout;
    const QString bin = QFileInfo(executableDir).absoluteFilePath();
    const QString installedLibraries = bin + QStringLiteral("/../lib/ravelle");
    // A build folder that happens to be named bin, with no lib/ravelle beside it, still counts as
    // not installed.
    layout.installed = QDir(bin).dirName() == QLatin1String("bin") && QFileInfo(installedLibraries).isDir();
    if (!layout.installed) {
        layout.libraryDir = layout.sharedDir = layout.programDir = folder(bin);
        layout.systemDir = QStringLiteral("/var/lib/ravelle/");
        return layout;
    }
    layout.libraryDir = folder(installedLibraries);
    layout.sharedDir = folder(bin + QStringLiteral("/../share/ravelle"));
    layout.programDir = folder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ravelle"));
    layout.systemDir = folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ravelle"));
    return layout;
}

ProgramLayout RunningProgramLayout()
{
    // canonicalPath resolves /proc/self/exe to the real executable, so a symlink to the program
    // still finds the real folder.
    return ProgramLayoutOf(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}
