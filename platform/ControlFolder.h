#pragma once

#include <QString>

// The folder that holds the station's instance lock and its close socket.
// It is the system folder when the station can write there and a socket's
// path there fits the system's limit; otherwise a private folder in the
// user's runtime folder, named after the system folder, so that stations of
// different system folders never meet. Every process that asks with the
// same system folder gets the same answer.
QString StationControlFolder(const QString &systemDir);

// The longest path a local socket may have (the size of sockaddr_un's path, less its NUL).
qsizetype LocalSocketPathLimit();
