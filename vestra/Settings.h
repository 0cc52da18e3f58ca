#pragma once

#include "platform/CrawlSettingsFile.h"

#include <QString>

namespace vestra {

// The library's own file path with the extension replaced by ".ini", or the
// file VESTRA_INI names, for a library installed where it may not write; the
// crawl settings in it are read and written by ReadCrawlSettings and
// WriteCrawlSettings, the same code the station writes them with.
QString ownConfigPath();

}  // namespace vestra
