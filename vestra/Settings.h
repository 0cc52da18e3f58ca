#pragma once

#include <QString>

#include <cstdint>

namespace vestra {

// The crawl settings in the library's configuration file, section "common".
struct Settings {
    int topDistance = 5;
    int fontSize = 40;
    QString fontName = QStringLiteral("方正准圆简体");
    std::uint32_t fontColour = 0xFFFFFF;
};

// The library's own file path with the extension replaced by ".ini".
QString ownConfigPath();

// Reads the four keys over `defaults`; a missing file or key, or a value
// that is not a usable number, keeps the default.
Settings readSettings(const QString &path, const Settings &defaults);

// Writes the four keys into the file, keeping every other line as it is
// (GBK, CR LF). False when the file could not be written.
bool writeSettings(const QString &path, const Settings &settings);

}  // namespace vestra
