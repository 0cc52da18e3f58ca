#pragma once

#include <QString>

#include <sys/types.h>

// Whether a module may be loaded into the station: the file, the folder it
// was found in and, behind a link, the folder it really lies in, must belong
// to the station's user or to root, and nobody else may be able to write
// them (a folder with the sticky bit keeps others from replacing our files).
// Empty when it may be loaded; otherwise what is wrong, naming the path.
QString ModuleDistrust(const QString &path, uid_t stationUser);
