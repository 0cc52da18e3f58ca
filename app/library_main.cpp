// ravelle-library import <ClipBaseM.dat> [--database URL] [--station ID]
// Copies a station's embedded clip library into the shared library server in
// one transaction. The server is the station's own [Common] Database of
// Mult_Hd.ini unless --database names one; the playlists go to the station's
// identity (StationId in its system folder) unless --station names another.
#include "data/LibraryImport.h"
#include "data/LibraryLocation.h"
#include "data/StationIdentity.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "platform/ProfileFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Prints the command form to standard error and returns 64, which main passes on for every
// malformed command line; address and identity problems end with 2, and connection or import
// failures end with 1.
int usage()
{
    std::fprintf(stderr, "usage: ravelle-library import <ClipBaseM.dat> [--database postgresql://user@host:5432/db] [--station ID]\n");
    return 64;
}

// Converts text for printf's %s in the local 8-bit encoding, so paths and server messages print as
// the terminal's locale expects.
QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name; the rest is taken front to back with takeFirst, so the order is
    // fixed: the word import, the file, then option and value pairs.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Because of the ||, takeFirst only runs once there are at least two words, and it removes the
    // command word as it checks it.
    if (arguments.size() < 2 || arguments.takeFirst() != QLatin1String("import"))
        return usage();
    const QString file = arguments.takeFirst();
    QString database;
    QString station;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        // Every option needs a value after it, so a trailing "--station" is a usage error rather
        // than an empty value; an option given twice keeps its last value.
        if (arguments.isEmpty())
            return usage();
        if (option == QLatin1String("--database"))
            database = arguments.takeFirst();
        else if (option == QLatin1String("--station"))
            station = arguments.takeFirst();
        else
            return usage();
    }
    const StationPaths paths = StationPathsFromEnvironment(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    // The config file is read only when --database was not given; a missing key yields an empty
    // string.
    if (database.isEmpty())
        database = ProfileFile(paths.configFile()).readString(QStringLiteral("Common"), QStringLiteral("Database"), QString());
    const LibraryAddress address = ParseLibraryAddress(database);
    // Any address problem other than a password gets the same message, which names both ways of
    // giving a server.
    if (!address.server) {
        std::fprintf(stderr, "ravelle-library: %s\n",
                     address.problem == LibraryAddressProblem::HasPassword
                         ? "the database address must not hold a password: put it in ~/.pgpass"
                         : "no server address: give --database postgresql://user@host:5432/database or set [Common] Database");
        return 2;
    }
    // The identity file's path in the message is systemDir joined directly to StationId, as
    // elsewhere systemDir is joined without a separator.
    if (station.isEmpty())
        station = StationIdentity(paths.systemDir);
    if (station.isEmpty()) {
        std::fprintf(stderr, "ravelle-library: the station has no identity (%sStationId)\n", local(paths.systemDir).constData());
        return 2;
    }
    // Only the server and the station are set, so TDM works against the server named above.
    LibrarySource source;
    source.server = address.server;
    source.stationId = station;
    TDM server(source);
    if (!server.connected()) {
        // The server is named through LibraryAddressText from the parsed address, not from the
        // text the user typed.
        std::fprintf(stderr, "ravelle-library: %s: %s\n", local(LibraryAddressText(*address.server)).constData(),
                     local(server.lastError()).constData());
        return 1;
    }
    const LibraryImportReport report = ImportEmbeddedLibrary(file, server);
    if (!report.ok) {
        std::fprintf(stderr, "ravelle-library: nothing imported: %s\n", local(report.error).constData());
        return 1;
    }
    // listsPresent adds a note when the station's playlists were already on the server.
    std::printf("clips added %d, already there %d\ntypes added %d\naccounts added %d, already there %d\n"
                "playlist entries added %d%s\n",
                report.clipsAdded, report.clipsPresent, report.typesAdded, report.accountsAdded, report.accountsPresent,
                report.listEntriesAdded, report.listsPresent ? " (the station's playlists were on the server already)" : "");
    return 0;
}
