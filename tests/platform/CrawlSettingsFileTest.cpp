/*
 * Checks that crawl settings (top distance, font size, font name, colour, in that order) survive a
 * GBK INI round trip, that out-of-range stored values fall back to the caller's defaults, and that
 * the existing [COMMON] section and other lines are kept.
 */
#include "platform/CrawlSettingsFile.h"
#include "platform/GbkText.h"

#include "ProfileFiles.h"

using namespace Qt::StringLiterals;

TEST(CrawlSettingsFile, WrittenValuesReadBackAndOtherLinesStay)
{
    ProfileFiles files;
    const QString path = files.write(u"Vestra.ini"_s, "; kept\r\n[Other]\r\nA=1\r\n[COMMON]\r\ntopdis = 70\r\n");
    ASSERT_TRUE(WriteCrawlSettings(path, CrawlSettings{-12, 33, u"黑体"_s, 0x0000FF}));
    const CrawlSettings read = ReadCrawlSettings(path, {});
    EXPECT_EQ(read.topDistance, -12);
    EXPECT_EQ(read.fontSize, 33);
    EXPECT_EQ(read.fontName, u"黑体"_s);
    EXPECT_EQ(read.fontColour, 0x0000FFu);
    // The existing "topdis = 70" line is rewritten in place, keeping the file's spelling of the
    // key and dropping the spaces.
    EXPECT_TRUE(gbkToUnicode(ProfileFiles::read(path)).startsWith(u"; kept\r\n[Other]\r\nA=1\r\n[COMMON]\r\ntopdis=-12\r\n"_s));
}

TEST(CrawlSettingsFile, ValuesOutOfRangeKeepTheDefaultsAndABrokenFontNameIsRefused)
{
    ProfileFiles files;
    const QString path = files.write(u"Vestra.ini"_s, "[common]\r\nTopDis=100001\r\nScrollFontSize=601\r\nScrollFontName=\r\n"
                                                       "ScrollFontColor=$FFFFFFFF\r\n");
    const CrawlSettings defaults;
    const CrawlSettings read = ReadCrawlSettings(path, defaults);
    EXPECT_EQ(read.topDistance, defaults.topDistance);
    EXPECT_EQ(read.fontSize, defaults.fontSize);
    EXPECT_EQ(read.fontName, defaults.fontName);
    EXPECT_EQ(read.fontColour, defaults.fontColour);

    // The font name with line breaks makes the write report false, yet the top distance of 7 is
    // still stored and no injected line appears.
    EXPECT_FALSE(WriteCrawlSettings(path, CrawlSettings{7, 20, u"Arial\r\n[common]\r\nTopDis=999"_s, 0}));
    EXPECT_EQ(ReadCrawlSettings(path, defaults).topDistance, 7);
    EXPECT_FALSE(ProfileFiles::read(path).contains("999"));
}
