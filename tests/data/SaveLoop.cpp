// Saves a ten-channel configuration again and again, changing it each time,
// until the process is killed. Argument: program dir, system dir.
#include "data/Configuration.h"
#include "data/StationStartup.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    StationPaths paths;
    paths.programDir = QString::fromLocal8Bit(argv[1]);
    paths.systemDir = QString::fromLocal8Bit(argv[2]);
    paths.libraryDir = paths.programDir;
    Station station;
    PrepareStation(station, paths, QDateTime::currentDateTime());
    for (int i = 0; i < 200; ++i)
        station.searchPaths << QStringLiteral("/media/share%1/").arg(i);
    std::puts("saving");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        for (auto &c : station.channels)
            c.Title = QStringLiteral("频道%1").arg(round);
        SaveConfiguration(station);
    }
}
