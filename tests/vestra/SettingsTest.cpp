/*
 * Checks how the library reads and rewrites its crawl settings file. A missing file is created
 * with four defaults. Values found in the file are applied, and unrelated lines are kept.
 * Unreadable values fall back to the defaults and are written back. A path whose folder does not
 * exist still lets the library start with the defaults. Each test prepares the file, or the
 * library options, before calling the fixture's init().
 */
#include "LibraryFixture.h"

#include "platform/CrawlSettingsFile.h"
#include "platform/GbkText.h"

#include <QFile>
#include <QFontInfo>

namespace {

// Gives an empty array when the file can't be opened, so a missing file never equals expected
// contents.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here only leaves this helper, not the calling test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST_F(LibraryFixture, MissingConfigurationFileIsCreatedWithTheFourDefaults)
{
    init();
    // The file is compared byte for byte: CRLF line ends, the font name encoded in GBK, and the
    // colour in decimal, where 16777215 is 0xFFFFFF.
    const QByteArray expected = "[common]\r\nTopDis=5\r\nScrollFontSize=40\r\nScrollFontName=" +
                                unicodeToGbk(QStringLiteral("方正准圆简体")) + "\r\nScrollFontColor=16777215\r\n";
    EXPECT_EQ(readAll(configPath()), expected);
    EXPECT_EQ(library->topDistance(), 5);
    EXPECT_EQ(library->crawlFont().pointSize(), 40);
    EXPECT_TRUE(library->crawlFont().bold());
    EXPECT_EQ(library->crawlColour(), QColor(Qt::white));
}

TEST_F(LibraryFixture, ConfigurationValuesApplyAndOtherLinesStay)
{
    // The section and key differ in case from the defaults, "topdis = 70" has spaces around '=',
    // and the colour is written as $-prefixed hex, yet all must be read.
    write(configPath(), "; kept\r\n[Other]\r\nA=1\r\n[COMMON]\r\ntopdis = 70\r\nScrollFontSize=22\r\nScrollFontName=" +
                            unicodeToGbk(QStringLiteral("黑体")) + "\r\nScrollFontColor=$0000FF\r\n");
    init();
    EXPECT_EQ(library->topDistance(), 70);
    EXPECT_EQ(library->crawlFont().pointSize(), 22);
    EXPECT_EQ(library->crawlFont().family(), QStringLiteral("黑体"));
    EXPECT_EQ(library->crawlColour(), QColor(Qt::red)) << "0x0000FF is red in 0x00BBGGRR";
    const QString text = gbkToUnicode(readAll(configPath()));
    EXPECT_TRUE(text.startsWith(QStringLiteral("; kept\r\n[Other]\r\nA=1\r\n[COMMON]\r\n"))) << text.toStdString();
    // On rewrite the colour comes back in decimal: $0000FF becomes 255.
    EXPECT_TRUE(text.contains(QStringLiteral("ScrollFontColor=255\r\n"))) << text.toStdString();
    // The existing lowercase key is updated in place rather than a second TopDis being added.
    EXPECT_EQ(text.count(QStringLiteral("TopDis"), Qt::CaseInsensitive), 1);
}

TEST_F(LibraryFixture, GarbageConfigurationValuesKeepTheDefaults)
{
    // Every value is bad: text for a number, a negative size, an empty name, and a colour beyond
    // 32 bits. A last line has no '='.
    write(configPath(), "[common]\r\nTopDis=abc\r\nScrollFontSize=-3\r\nScrollFontName=\r\nScrollFontColor=99999999999\r\n"
                        "\xFF\xFF\xFF garbage without equals\r\n");
    init();
    EXPECT_EQ(library->topDistance(), 5);
    EXPECT_EQ(library->crawlFont().pointSize(), 40);
    EXPECT_EQ(library->crawlColour(), QColor(Qt::white));
    // Reading the file back shows the defaults were written over the bad values.
    const CrawlSettings written = ReadCrawlSettings(configPath(), {});
    EXPECT_EQ(written.topDistance, 5);
    EXPECT_EQ(written.fontSize, 40);
    EXPECT_EQ(written.fontName, QStringLiteral("方正准圆简体"));
    EXPECT_EQ(written.fontColour, 0xFFFFFFu);
}

TEST_F(LibraryFixture, UnwritableConfigurationStillStartsWithDefaults)
{
    // The folder in the path doesn't exist, so the file can't be written.
    library = std::make_unique<vestra::Library>(vestra::Library::Options{
        .configPath = dir.filePath(QStringLiteral("missing-folder/Vestra.ini")), .runCrawlThread = false});
    init();
    EXPECT_NE(library->crawlWindow(), nullptr);
    EXPECT_EQ(library->crawlFont().pointSize(), 40);
}
