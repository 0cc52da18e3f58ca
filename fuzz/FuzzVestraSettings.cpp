#include "FuzzInput.h"
#include "platform/CrawlSettingsFile.h"

// Any crawl settings file (the overlay library's Vestra.ini) reads within the limits; written settings read back as written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteFuzzFile(QStringLiteral("Vestra.ini"), data, size);
    const CrawlSettings defaults;
    const CrawlSettings read = ReadCrawlSettings(path, defaults);
    FUZZ_CHECK(read.fontSize >= 1 && read.fontColour <= 0xFFFFFF);
    CrawlSettings wanted;
    wanted.topDistance = int(size % 200) - 100;
    wanted.fontSize = 12 + int(size % 60);
    wanted.fontColour = 0x123456;
    if (!WriteCrawlSettings(path, wanted))
        return 0;
    const CrawlSettings back = ReadCrawlSettings(path, defaults);
    FUZZ_CHECK(back.topDistance == wanted.topDistance && back.fontSize == wanted.fontSize && back.fontColour == wanted.fontColour);
    FUZZ_CHECK(back.fontName == wanted.fontName);
    return 0;
}
