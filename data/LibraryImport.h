#pragma once

#include <QString>

class TDM;

// What an import came to.
struct LibraryImportReport {
    bool ok = false;
    QString error;
    int clipsAdded = 0;
    int clipsPresent = 0;       // a clip of that name (letter case aside) was there already
    int typesAdded = 0;
    int accountsAdded = 0;
    int accountsPresent = 0;
    int listEntriesAdded = 0;
    bool listsPresent = false;  // the station had playlists on the server already: they were kept
};

// Copies an embedded library file (ClipBaseM.dat) into the server library of
// `server`, in one transaction: clips, types, the station's manual playlists
// and the operator accounts with their password hashes as they are. What the
// server has already (a clip or account of the same name, the station's own
// playlists) is kept and not added again, so a second import adds nothing.
// The file is only read.
LibraryImportReport ImportEmbeddedLibrary(const QString &file, TDM &server);
