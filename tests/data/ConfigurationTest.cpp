/*
 * Tests how the station configuration is loaded and saved through StationFixture, where each
 * prepare() loads the station again from the files under paths. The tests cover per-channel
 * defaults, the limits on the channel count, byte-sized fields and garbled input. They also cover
 * the PlayMode read after a restart, the rewriting of the Share section, the overlay save for a
 * single channel and the overlay library file it feeds, the order of overlay keys and a
 * byte-for-byte GBK round trip. The rest covers saves that fail, today's shutdown, finding media
 * through the search paths and taking over the old database file.
 */
#include "StationFixture.h"

#include "platform/ProfileFile.h"

#include <QFileInfo>

#include <sys/stat.h>

TEST_F(StationFixture, DefaultsWithoutAnyFile)
{
    // Three channels and no channel sections, so every channel field takes its default.
    writeGbk(paths.configFile(), QStringLiteral("[Common]\r\nChannels=3\r\n"));
    prepare();

    ASSERT_EQ(station.channels.size(), 3u);
    // The default title is "Channel" followed by the Chinese numeral of k + 1.
    const QStringList titles{QStringLiteral("Channel一"), QStringLiteral("Channel二"), QStringLiteral("Channel三")};
    for (int k = 0; k < 3; ++k) {
        const TPlayerProperty &c = station.channels[std::size_t(k)];
        EXPECT_EQ(c.Title, titles[k]);
        EXPECT_EQ(c.Volume, 80);
        EXPECT_EQ(c.OsdLogoX, 15);
        EXPECT_EQ(c.OsdLogoY, 25);
        EXPECT_EQ(c.StopTVTime, QStringLiteral("23:59:59"));
        EXPECT_EQ(c.StopTVFile, paths.programDir + QStringLiteral("StopTV.bmp"));
        EXPECT_EQ(c.FontName, QStringLiteral("MS Serif"));
        EXPECT_EQ(c.TextColor, 0xffffffu);
        EXPECT_EQ(c.FrameColor, 0xff0000u);
        EXPECT_EQ(c.ShowTimeMode, 2);
        EXPECT_EQ(c.PlayIndex, -1);
        EXPECT_EQ(c.Comm32ID, -1);
        EXPECT_EQ(c.ScrollX, 610);
        EXPECT_EQ(c.ScheduleDate, QStringLiteral("2013-05-07"));
        EXPECT_EQ(c.OsdEndTime, QStringLiteral("2013-05-08 09:59:59"));
        // Loading creates each channel's schedule directory, programDir/DB/k/, and its OSD
        // directory.
        EXPECT_TRUE(QFileInfo(c.ScheduleDir).isDir()) << c.ScheduleDir.toStdString();
        EXPECT_TRUE(QFileInfo(c.OsdDir).isDir());
        EXPECT_EQ(c.ScheduleDir, paths.programDir + QStringLiteral("DB/%1/").arg(k));
    }
    EXPECT_EQ(station.params.PlayMode, 1);
    EXPECT_EQ(station.params.Popedom, -1);
    EXPECT_EQ(station.params.ShutDownTime, QStringLiteral("23:59:59"));
    EXPECT_FALSE(station.params.ShutDownToday);
    EXPECT_TRUE(QFileInfo(paths.programDir + QStringLiteral("Image")).isDir());
    EXPECT_EQ(station.osdIniPath, paths.programDir + QStringLiteral("OSD.INI"));
    // Loading alone writes no overlay library file.
    EXPECT_FALSE(QFileInfo::exists(paths.overlayLibraryConfigFile())) << "nothing is written at start-up";
}

TEST_F(StationFixture, ChannelCountIsClampedIntoOneToTen)
{
    // A missing key or text that is not a number gives 1; 0 and negative counts are raised to 1,
    // and 11 is lowered to 10.
    const std::pair<const char *, int> cases[] = {
        {"", 1}, {"Channels=0\r\n", 1}, {"Channels=3\r\n", 3}, {"Channels=10\r\n", 10},
        {"Channels=11\r\n", 10}, {"Channels=-4\r\n", 1}, {"Channels=abc\r\n", 1},
    };
    for (const auto &[line, expected] : cases) {
        writeGbk(paths.configFile(), QStringLiteral("[Common]\r\n") + QString::fromLatin1(line));
        // ReadChannelCount reads only the count, with no prepare() needed.
        EXPECT_EQ(ReadChannelCount(paths), expected) << line;
    }
}

TEST_F(StationFixture, ByteFieldsKeepTheirLowByte)
{
    // Only the low byte of each value is kept: 300 & 0xff = 44, 259 gives 3 and 257 gives 1.
    writeGbk(paths.configFile(), QStringLiteral("[Channel0]\r\nVolume=300\r\nShowTimeMode=259\r\nInSideOsdDir=257\r\n"));
    prepare();
    EXPECT_EQ(station.channels[0].Volume, 300 & 0xff);
    EXPECT_EQ(station.channels[0].ShowTimeMode, 3);
    EXPECT_EQ(station.channels[0].InSideOsdDir, 1);
}

TEST_F(StationFixture, GarbledFileGivesDefaults)
{
    QFile f(paths.configFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The 18 bytes contain zero bytes and broken lines, and loading falls back to a single channel
    // with its defaults.
    f.write(QByteArray("\xff\xfe\x00\x01[Chan\x00nel0\nVolume\n=\n\x81\x30", 18));
    f.close();
    prepare();
    ASSERT_EQ(station.channels.size(), 1u);
    EXPECT_EQ(station.channels[0].Volume, 80);
    EXPECT_EQ(station.channels[0].Title, QStringLiteral("Channel一"));
}

TEST_F(StationFixture, PlayModeIsOutputModeTwoAgainAfterRestart)
{
    prepare();
    station.params.PlayMode = 0;
    ASSERT_TRUE(SaveConfiguration(station));
    // The saved 0 does reach the file, yet loading it again gives PlayMode 1.
    EXPECT_EQ(ProfileFile(paths.configFile()).readInteger(QStringLiteral("Common"), QStringLiteral("PlayMode"), -1), 0);
    prepare();
    EXPECT_EQ(station.params.PlayMode, 1);
}

TEST_F(StationFixture, ShareSectionIsRewrittenWhole)
{
    // Each search path is a key of the Share section, with the value 1.
    writeGbk(paths.configFile(),
             QStringLiteral("[Share]\r\n/old/a/=1\r\n/old/b/=1\r\n/old/c/=1\r\n[Channel0]\r\nTitle=Keep\r\n"));
    prepare();
    EXPECT_EQ(station.searchPaths, QStringList({"/old/a/", "/old/b/", "/old/c/"}));

    station.searchPaths = {QStringLiteral("/media/one/"), QStringLiteral("/media/two/")};
    // Saving rewrites the Share section from searchPaths alone: the old keys are gone, the new
    // ones appear in list order, and each line ends in CRLF.
    ASSERT_TRUE(SaveConfiguration(station));

    const ProfileFile saved(paths.configFile());
    EXPECT_EQ(saved.sectionKeys(QStringLiteral("Share")), station.searchPaths);
    EXPECT_EQ(saved.readString(QStringLiteral("Share"), QStringLiteral("/media/one/"), {}), QStringLiteral("1"));
    EXPECT_EQ(saved.readString(QStringLiteral("Share"), QStringLiteral("/old/a/"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_TRUE(readBytes(paths.configFile()).contains("/media/two/=1\r\n"));
}

TEST_F(StationFixture, OverlaySaveTouchesOnlyItsChannelAndFeedsTheLibraryFromChannelZero)
{
    writeGbk(paths.configFile(), QStringLiteral("[Common]\r\nChannels=3\r\n"));
    prepare();
    for (auto &c : station.channels)
        c.FontSize = 40;
    // Every channel is saved once in full and once as overlay settings, so "before" holds a
    // complete baseline.
    ASSERT_TRUE(SaveConfiguration(station));
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(SaveChannelOverlaySettings(station, k));
    const ProfileFile before(paths.configFile());

    for (int k = 0; k < 3; ++k) {
        TPlayerProperty &c = station.channels[std::size_t(k)];
        c.FontSize = 30 + k;
        c.FontName = QStringLiteral("字体%1").arg(k);
        c.TextColor = 0x102030u + std::uint32_t(k);
        c.TextDistance = 100 + k;
        c.ADX = 200 + k;
        c.Title = QStringLiteral("changed");
    }
    // The overlay and station fields change on all three channels, but only channel 2's overlay
    // settings are saved.
    ASSERT_TRUE(SaveChannelOverlaySettings(station, 2));

    const ProfileFile after(paths.configFile());
    for (const QString &section : {QStringLiteral("Channel0"), QStringLiteral("Channel1")}) {
        for (const QString &key : before.sectionKeys(section))
            EXPECT_EQ(after.readString(section, key, {}), before.readString(section, key, {})) << key.toStdString();
    }
    EXPECT_EQ(after.readInteger(QStringLiteral("Channel2"), QStringLiteral("FontSize"), 0), 32);
    EXPECT_EQ(after.readInteger(QStringLiteral("Channel2"), QStringLiteral("ADX"), 0), 202);
    // Title is not among the overlay keys, so it keeps the default written by the first full save.
    EXPECT_EQ(after.readString(QStringLiteral("Channel2"), QStringLiteral("Title"), {}), QStringLiteral("Channel三"))
        << "the overlay save does not write station keys";

    const ProfileFile library(paths.overlayLibraryConfigFile());
    const QString common = QStringLiteral("common");
    // The library's common section takes channel 0's values in memory even though channel 2 was
    // the one saved: TopDis comes from TextDistance 100, and the font from size 30, name 字体0 and
    // colour 0x102030.
    EXPECT_EQ(library.readInteger(common, QStringLiteral("TopDis"), 0), 100);
    EXPECT_EQ(library.readInteger(common, QStringLiteral("ScrollFontSize"), 0), 30);
    EXPECT_EQ(library.readString(common, QStringLiteral("ScrollFontName"), {}), QStringLiteral("字体0"));
    EXPECT_EQ(library.readInteger(common, QStringLiteral("ScrollFontColor"), 0), 0x102030);
}

TEST_F(StationFixture, OverlayKeysAreWrittenInTheirOrder)
{
    prepare();
    ASSERT_TRUE(SaveChannelOverlaySettings(station, 0));
    // An overlay save writes these 22 keys in exactly this order.
    const QStringList expected{"ADX", "ADY", "StopTVFile", "InSideOsdDir", "ADImage", "TextColor", "RectColor",
                               "FrameColor", "VisibleLogo", "VisibleRect", "VisibleText", "VisibleAdImg",
                               "TextDistance", "OsdSpeed", "FontSize", "FontName", "ShowTimeMode", "Content",
                               "ADImageWidth", "ADImageHeight", "StopTVTime", "TimeStopTV"};
    EXPECT_EQ(ProfileFile(paths.configFile()).sectionKeys(QStringLiteral("Channel0")), expected);
}

TEST_F(StationFixture, ChineseTitlesSurviveSaveAndLoadByteForByte)
{
    // The title's GBK bytes are written raw; loading decodes them, and saving must write the same
    // bytes back.
    const QByteArray title = unicodeToGbk(QStringLiteral("新闻频道（一）"));
    QFile f(paths.configFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Channel0]\r\nTitle=" + title + "\r\n");
    f.close();

    prepare();
    EXPECT_EQ(station.channels[0].Title, QStringLiteral("新闻频道（一）"));
    ASSERT_TRUE(SaveConfiguration(station));
    EXPECT_TRUE(readBytes(paths.configFile()).contains("Title=" + title + "\r\n"));
    prepare();
    EXPECT_EQ(station.channels[0].Title, QStringLiteral("新闻频道（一）"));
}

TEST_F(StationFixture, SaveIntoMissingDirectoryFailsAndLeavesNothing)
{
    prepare();
    // The system directory is removed and pointed at a nested path that does not exist; both saves
    // fail and no file is created.
    QDir(paths.systemDir).removeRecursively();
    station.paths.systemDir = root.filePath(QStringLiteral("no/such/dir/"));
    EXPECT_FALSE(SaveConfiguration(station));
    EXPECT_FALSE(SaveChannelOverlaySettings(station, 0));
    EXPECT_FALSE(QFileInfo::exists(station.paths.configFile()));
}

TEST_F(StationFixture, SaveOverAFileThatCannotBeReplacedKeepsIt)
{
    // The configuration name taken by a folder: the save must fail cleanly.
    QDir().mkpath(paths.configFile());
    prepare();
    EXPECT_FALSE(SaveConfiguration(station));
    // The folder that takes the configuration's name is left in place.
    EXPECT_TRUE(QFileInfo(paths.configFile()).isDir());
}

TEST_F(StationFixture, TodayShutdownReadsOnlyTodaysWeekday)
{
    // The flag and the time are keyed Week0 to Week6; the fixture's load picks Week3, where the
    // flag 1 gives true and 22:30:00.
    writeGbk(paths.configFile(), QStringLiteral("[ShutDownFlag]\r\nWeek2=0\r\nWeek3=1\r\nWeek4=0\r\n"
                                                "[ShutDownTime]\r\nWeek2=01:00:00\r\nWeek3=22:30:00\r\nWeek4=02:00:00\r\n"));
    prepare();
    EXPECT_TRUE(station.params.ShutDownToday);
    EXPECT_EQ(station.params.ShutDownTime, QStringLiteral("22:30:00"));

    LoadTodayShutdown(station, QDateTime(QDate(2013, 5, 12), QTime(1, 0)));  // a Sunday: Week0 is not set
    // A weekday that has no keys gives false and the default 23:59:59.
    EXPECT_FALSE(station.params.ShutDownToday);
    EXPECT_EQ(station.params.ShutDownTime, QStringLiteral("23:59:59"));
}

TEST_F(StationFixture, ResolveMediaFileThroughSearchPaths)
{
    prepare();
    const QString d = root.filePath(QStringLiteral("d/")), f = root.filePath(QStringLiteral("f/"));
    QDir().mkpath(d);
    QDir().mkpath(f);
    QFile(f + QStringLiteral("a.mpg")).open(QIODevice::WriteOnly);
    QFile(d + QStringLiteral("here.mpg")).open(QIODevice::WriteOnly);
    // A named pipe counts as a file found, so resolution accepts any existing entry that is not a
    // directory.
    ASSERT_EQ(mkfifo(QFile::encodeName(d + QStringLiteral("pipe.mpg")).constData(), 0600), 0);
    station.searchPaths = {d, f};

    // The file name is taken from the path, after either kind of slash, and looked for in each
    // search path in order. A path that exists is returned as it is, while an empty path, a file
    // found nowhere and a directory all give an empty result.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("/old/place/a.mpg"), f + QStringLiteral("a.mpg")},
        {QStringLiteral("E:\\old\\a.mpg"), f + QStringLiteral("a.mpg")},
        {d + QStringLiteral("here.mpg"), d + QStringLiteral("here.mpg")},
        {QStringLiteral("/old/place/missing.mpg"), QString()},
        {d, QString()},
        {QStringLiteral("/old/place/pipe.mpg"), d + QStringLiteral("pipe.mpg")},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(ResolveMediaFile(station, path), expected) << path.toStdString();
}

TEST_F(StationFixture, OldDatabaseFileIsTakenOverUnlessTheNewNameExists)
{
    // The old .mdb file is renamed to .dat when no .dat file exists; on the second load the .dat
    // file is already there, so the .mdb file is left alone.
    QFile(paths.programDir + QStringLiteral("ClipBaseM.mdb")).open(QIODevice::WriteOnly);
    prepare();
    EXPECT_TRUE(QFileInfo::exists(paths.programDir + QStringLiteral("ClipBaseM.dat")));
    EXPECT_FALSE(QFileInfo::exists(paths.programDir + QStringLiteral("ClipBaseM.mdb")));

    QFile(paths.programDir + QStringLiteral("ClipBaseM.mdb")).open(QIODevice::WriteOnly);
    prepare();
    EXPECT_TRUE(QFileInfo::exists(paths.programDir + QStringLiteral("ClipBaseM.mdb")));
    EXPECT_TRUE(QFileInfo::exists(paths.programDir + QStringLiteral("ClipBaseM.dat")));
}
