#pragma once

#include <QByteArray>
#include <QString>

// The rows of an as-run log file as a JSON array of objects (firstFrame,
// lastFrame, name, file, source, row, setTime, ending); [] when the file is
// missing. A log larger than any day's is read only up to a limit.
QByteArray AsRunJson(const QString &path);
