#pragma once

#include "data/LibraryLocation.h"

#include <QString>

// What a trial connection to a library server found; nothing is written.
enum class LibraryCheck {
    Usable,         // a library this program can use
    WillBeMade,     // an empty database: the station makes the library on its first start
    NotAServer,     // the text names the embedded library file
    Malformed,
    HasPassword,
    Unreachable,
    LoginRefused,
    Foreign,
    OldServer,
    NewerSchema,
};

struct LibraryCheckResult {
    LibraryCheck outcome = LibraryCheck::Unreachable;
    QString detail;     // the database's message, when it gave one
};

LibraryCheckResult CheckLibraryServer(const QString &text);

// A refused connection, told from an absent server by the message libpq gives.
bool LoginWasRefused(const QString &message);
