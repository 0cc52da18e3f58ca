#pragma once

#include <QString>

#include <optional>

// Where the clip library lives, from key Database of section Common: the
// empty text for the embedded library file, or a PostgreSQL server as
//   postgresql://user@host:5432/database
// The password never appears in the text: libpq takes it from the user's
// ~/.pgpass or the server authenticates the user by other means.
struct LibraryServer {
    QString user;
    QString host;
    int port = 5432;
    QString database;

    bool operator==(const LibraryServer &) const = default;
};

enum class LibraryAddressProblem {
    None,
    Malformed,      // not postgresql://user@host[:port]/database
    HasPassword,    // user:password@ (passwords belong in ~/.pgpass)
};

struct LibraryAddress {
    std::optional<LibraryServer> server;  // nothing: the embedded file
    LibraryAddressProblem problem = LibraryAddressProblem::None;
};

LibraryAddress ParseLibraryAddress(const QString &text);
QString LibraryAddressText(const LibraryServer &server);
