#include "data/StationStartup.h"

#include "data/Configuration.h"
#include "data/DateTimeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString folderFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = variable ? qEnvironmentVariable(variable) : QString();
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

}  // namespace

StationPaths StationPathsFromEnvironment(const QString &executableDir)
{
    StationPaths paths;
    paths.libraryDir = folderFromEnvironment(nullptr, executableDir);
    paths.programDir = folderFromEnvironment("RAVELLE_HOME", executableDir);
    paths.systemDir = folderFromEnvironment("RAVELLE_SYSDIR", QStringLiteral("/var/lib/ravelle"));
    return paths;
}

void PrepareStation(Station &station, const StationPaths &paths, const QDateTime &now)
{
    FixDateTimeConventions();
    station = Station{};
    station.paths = paths;
    QDir().mkpath(paths.systemDir);
    station.channelCount = ReadChannelCount(paths);
    station.channels.assign(static_cast<std::size_t>(station.channelCount), TPlayerProperty{});
    LoadBranding(station);
    LoadConfiguration(station, now);
    LoadTodayShutdown(station, now);
    takeOverOldDatabaseFile(paths.programDir);
    station.osdIniPath = paths.programDir + QStringLiteral("OSD.INI");
}
