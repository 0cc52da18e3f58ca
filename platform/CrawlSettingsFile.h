#pragma once

#include <QString>

#include <cstdint>

// The overlay library's crawl settings file (Vestra.ini), section "common":
// TopDis, ScrollFontSize, ScrollFontName and ScrollFontColor. The station
// writes it from channel 0's overlay settings; the library reads it when it
// starts and writes the values back, so the file always holds all four.
struct CrawlSettings {
    int topDistance = 5;
    int fontSize = 40;
    QString fontName = QStringLiteral("方正准圆简体");
    std::uint32_t fontColour = 0xFFFFFF;
};

// The four keys over `defaults`; a missing file or key, or a value that is not
// a usable number (distance beyond ±100000, size outside 1..600, colour outside
// 0..0xFFFFFF, an empty font name), keeps the default.
CrawlSettings ReadCrawlSettings(const QString &path, const CrawlSettings &defaults);

// Writes the four keys and keeps every other line as it is. False when the file
// could not be written, or a value could not (a font name with a line break).
bool WriteCrawlSettings(const QString &path, const CrawlSettings &settings);
