/*
 * Reads and writes the four crawl keys of section "common" through ProfileFile. Reading lays each
 * usable value over the caller's defaults; writing sets all four keys in place and saves the file
 * once.
 */
#include "platform/CrawlSettingsFile.h"

#include "platform/ProfileFile.h"

namespace {

const QString kSection = QStringLiteral("common");
constexpr int kLargestFontSize = 600;
constexpr int kFarthestDistance = 100000;

}  // namespace

CrawlSettings ReadCrawlSettings(const QString &path, const CrawlSettings &defaults)
{
    const ProfileFile file(path);
    CrawlSettings s = defaults;
    // Each key is read with the current default as its fallback and then range-checked, so a size
    // of 0 or 700 leaves the default size in place.
    if (const int v = file.readInteger(kSection, QStringLiteral("TopDis"), s.topDistance); v >= -kFarthestDistance && v <= kFarthestDistance)
        s.topDistance = v;
    if (const int v = file.readInteger(kSection, QStringLiteral("ScrollFontSize"), s.fontSize); v >= 1 && v <= kLargestFontSize)
        s.fontSize = v;
    if (const QString v = file.readString(kSection, QStringLiteral("ScrollFontName"), QString()); !v.isEmpty())
        s.fontName = v;
    // The colour falls back to -1 so that a missing key fails the 0..0xFFFFFF check and keeps the
    // default colour.
    if (const int v = file.readInteger(kSection, QStringLiteral("ScrollFontColor"), -1); v >= 0 && v <= 0xFFFFFF)
        s.fontColour = std::uint32_t(v);
    return s;
}

bool WriteCrawlSettings(const QString &path, const CrawlSettings &settings)
{
    ProfileFile file(path);
    // Each write sits left of "&& ok", so it always runs even after an earlier failure; save also
    // always runs, and any failure makes the result false.
    bool ok = file.writeInteger(kSection, QStringLiteral("TopDis"), settings.topDistance);
    ok = file.writeInteger(kSection, QStringLiteral("ScrollFontSize"), settings.fontSize) && ok;
    ok = file.writeString(kSection, QStringLiteral("ScrollFontName"), settings.fontName) && ok;
    ok = file.writeInteger(kSection, QStringLiteral("ScrollFontColor"), int(settings.fontColour)) && ok;
    return file.save() && ok;
}
