/*
 * Builds the library source from the Database parameter. The ClipBaseM.dat path is always set;
 * server, identity and local copy are set only for a server address or for an address with a
 * problem.
 */
#include "data/StationLibrary.h"

#include "data/StationIdentity.h"

LibrarySource StationLibrarySource(const Station &station)
{
    LibrarySource source;
    source.file = station.paths.programDir + QStringLiteral("ClipBaseM.dat");
    source.addressText = station.params.Database;
    const LibraryAddress address = ParseLibraryAddress(station.params.Database);
    source.addressProblem = address.problem;
    if (address.server || address.problem != LibraryAddressProblem::None) {
        source.server = address.server;
        source.stationId = StationIdentity(station.paths.systemDir);
        source.localCopyFile = station.paths.systemDir + QStringLiteral("LibraryCopy.json");
    }
    return source;
}
