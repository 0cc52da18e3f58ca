#include "data/StationStartup.h"

#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "platform/ProgramLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString folderFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QString folder = value.isEmpty() ? fallback : QFileInfo(value).absoluteFilePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// An older station kept its library in ClipBaseM.mdb; the file is taken over
// under the current name unless that name is already in use.
void takeOverOldDatabaseFile(const QString &programDir)
{
    const QString oldName = programDir + QStringLiteral("ClipBaseM.mdb");
    const QString newName = programDir + QStringLiteral("ClipBaseM.dat");
    if (QFileInfo::exists(oldName) && !QFileInfo::exists(newName))
        QFile::rename(oldName, newName);
}

// The pictures shipped with an installed program are the station's defaults:
// a program directory that lacks one gets a copy, and keeps its own.
void copyShippedPictures(const StationPaths &paths)
{
    if (paths.sharedDir.isEmpty() || QDir(paths.sharedDir) == QDir(paths.programDir))
        return;
    for (const QString &name : {QStringLiteral("StopTV.bmp")}) {
        const QString shipped = paths.sharedDir + name;
        if (QFileInfo::exists(shipped) && !QFileInfo::exists(paths.programDir + name))
            QFile::copy(shipped, paths.programDir + name);
    }
}

}  // namespace

StationPaths StationPathsFromEnvironment(const QString &executableDir)
{
    const ProgramLayout layout = ProgramLayoutOf(executableDir);
    StationPaths paths;
    paths.libraryDir = layout.libraryDir;
    paths.sharedDir = layout.sharedDir;
    paths.programDir = folderFromEnvironment("RAVELLE_HOME", layout.programDir);
    paths.systemDir = folderFromEnvironment("RAVELLE_SYSDIR", layout.systemDir);
    // Installed, the libraries' folder is read-only: their settings go with the station's.
    if (layout.installed)
        paths.librarySettingsDir = paths.systemDir;
    return paths;
}

void PrepareStation(Station &station, const StationPaths &paths, const QDateTime &now)
{
    FixDateTimeConventions();
    station = Station{};
    station.paths = paths;
    QDir().mkpath(paths.systemDir);
    QDir().mkpath(paths.programDir);
    station.channelCount = ReadChannelCount(paths);
    station.channels.assign(static_cast<std::size_t>(station.channelCount), TPlayerProperty{});
    LoadBranding(station);
    LoadConfiguration(station, now);
    LoadTodayShutdown(station, now);
    takeOverOldDatabaseFile(paths.programDir);
    copyShippedPictures(paths);
    station.osdIniPath = paths.programDir + QStringLiteral("OSD.INI");
}
