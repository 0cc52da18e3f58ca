/*
 * Loads the built overlay library from a temporary folder and uses it through its exported
 * functions. The tests check that all twenty-one names resolve, that it applies crawl settings the
 * station saved beside it, that a one-pass crawl runs and ends on its own thread, and that
 * FreeOSDRm stops a slow crawl at once and leaves later calls inert. Tests that draw first call
 * InitOSDRm with the host widget and SetHandleOSDRm with output. They find the crawl band as the
 * top-level window named TScrollFormOSD1.
 */
#include "LoadedVestra.h"

#include "data/Configuration.h"
#include "data/Station.h"
#include "data/StationStartup.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class VestraLibrary : public ::testing::Test {
protected:
    QTemporaryDir dir;
    LoadedVestra vestra;
    QWidget host;
    QWidget output;

    void SetUp() override
    {
        // The output sits at (40,30), 200×120, so the band's expected top and the crawl's timing
        // are derived from it.
        output.setGeometry(40, 30, 200, 120);
        ASSERT_TRUE(vestra.load(dir.path()));
    }
};

}  // namespace

TEST_F(VestraLibrary, ExportsTheTwentyOneFunctionsByName)
{
    const char *names[] = {"SetScrollFontPropertyRm", "AddOsdImageItemsRmOSDRm", "SetScrollTextTopDistance",
                           "UpdateCornerRmOSDRm", "UpdateTimeRmOSDRm", "LoadLogoFileOSDRm", "LoadLogoBitMapOSDRm",
                           "UpdateBufferRmOSDRm", "ClearBufferRmOSDRm", "AddOsdImageItemsRmOSDRmEx",
                           "AddOsdTextItemsRmOSDRm", "SetScrollTextOSDRm", "SetHandleOSDRm", "SetScrollHandleOSDRm",
                           "GetisScrollOSDRm", "SetScrollBackColor", "SetScrollTextOSDRmAnsi", "SetFormVisibleOSDRm",
                           "SetFullScreenOSDRm", "FreeOSDRm", "InitOSDRm"};
    // Each name is looked up with a dummy signature only to prove it exists; none of them is
    // called.
    for (const char *name : names)
        EXPECT_NE(vestra.symbol<void()>(name), nullptr) << name;
    // Called with arguments 1 to 10, it must return -1.
    EXPECT_EQ(vestra.symbol<decltype(LoadLogoBitMapOSDRm)>("LoadLogoBitMapOSDRm")(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), -1);
}

// The station writes the library's settings where the library looks for them:
// beside the library, which sits beside the program, wherever RAVELLE_HOME
// puts the station's data.
TEST_F(VestraLibrary, ReadsTheSettingsTheStationSavedBesideIt)
{
    // In the build folder, the library and the program sit side by side, and the library's config
    // path resolves to Vestra.ini in that same folder.
    const QString built = QStringLiteral(STATION_DIR) + QLatin1Char('/');
    EXPECT_TRUE(QFileInfo::exists(built + QStringLiteral("Vestra.so")));
    EXPECT_TRUE(QFileInfo::exists(built + QStringLiteral("ravelle")));
    EXPECT_EQ(StationPathsFromEnvironment(built).overlayLibraryConfigFile(), built + QStringLiteral("Vestra.ini"));

    // Both variables are set only around StationPathsFromEnvironment and removed right after, so
    // later tests see neither.
    qputenv("RAVELLE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("RAVELLE_SYSDIR", QFile::encodeName(dir.filePath(QStringLiteral("sys"))));
    Station station;
    station.paths = StationPathsFromEnvironment(dir.path());
    qunsetenv("RAVELLE_HOME");
    qunsetenv("RAVELLE_SYSDIR");
    QDir().mkpath(station.paths.systemDir);
    // The program and library folders differ, so the settings must be found beside the library,
    // not the program.
    ASSERT_NE(station.paths.programDir, station.paths.libraryDir);
    station.channels.resize(1);
    station.channels[0].TextDistance = 70;
    station.channels[0].FontSize = 22;
    station.channels[0].FontName = QStringLiteral("黑体");
    station.channels[0].TextColor = 0x0000FF;
    // TextDistance 70 becomes TopDis, and TextColor 0x0000FF is read back as 0xFF below.
    ASSERT_TRUE(SaveChannelOverlaySettings(station, 0));

    vestra.InitOSDRm(handleOf(host), 0, 1, 1);
    vestra.SetHandleOSDRm(handleOf(output));
    vestra.SetScrollTextOSDRm(1, wide(QStringLiteral("距离")), 1, 1);
    QWidget *band = topLevelNamed("TScrollFormOSD1");
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(waitFor([&] { return band->isVisible(); }));
    // 30, the output's top, plus 70 gives a band top of 100.
    EXPECT_EQ(band->geometry().top(), output.geometry().top() + 70) << "TopDis from the station's save";

    const ProfileFile written(station.paths.overlayLibraryConfigFile());
    EXPECT_EQ(written.readInteger(QStringLiteral("common"), QStringLiteral("ScrollFontSize"), 0), 22);
    EXPECT_EQ(written.readString(QStringLiteral("common"), QStringLiteral("ScrollFontName"), QString()),
              QStringLiteral("黑体"));
    EXPECT_EQ(written.readInteger(QStringLiteral("common"), QStringLiteral("ScrollFontColor"), 0), 0xFF);
}

TEST_F(VestraLibrary, OnePassCrawlRunsOnItsThreadAndEnds)
{
    vestra.InitOSDRm(handleOf(host), 0, 1, 1);
    vestra.SetHandleOSDRm(handleOf(output));
    QElapsedTimer clock;
    clock.start();
    vestra.SetScrollFontPropertyRm(1, "Sans", 8, 0xFFFFFFu, 255);
    EXPECT_EQ(vestra.SetScrollTextOSDRm(1, wide(QStringLiteral("1")), 1, 1), 1);
    // -1 while the crawl is crossing, 0 once its passes are done.
    EXPECT_EQ(vestra.GetisScrollOSDRm(1), -1);
    QWidget *band = topLevelNamed("TScrollFormOSD1");
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(waitFor([&] { return band->isVisible(); }));
    EXPECT_EQ(vestra.GetisScrollOSDRm(1), -1) << "still crossing";
    ASSERT_TRUE(waitFor([&] { return vestra.GetisScrollOSDRm(1) == 0; }));
    // 30 steps to the edge and at least the window's width across, 10 ms each.
    EXPECT_GE(clock.elapsed(), (30 + 200) * 10 * 9 / 10);
    EXPECT_TRUE(waitFor([&] { return !band->isVisible(); }, 2000)) << "the band collapses after the last pass";
}

TEST_F(VestraLibrary, FreeEndsTheThreadWithoutWaitingOutTheStep)
{
    vestra.InitOSDRm(handleOf(host), 0, 1, 1);
    vestra.SetHandleOSDRm(handleOf(output));
    vestra.SetScrollTextOSDRm(1, wide(QStringLiteral("slow")), 5, 100000);  // a step every 1000 s
    QElapsedTimer clock;
    clock.start();
    // Freeing must not wait out the 1000 s step of the crawl thread.
    EXPECT_EQ(vestra.FreeOSDRm(), 0);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(topLevelNamed("TScrollFormOSD1"), nullptr);
    EXPECT_EQ(topLevelNamed("Tosd3Form"), nullptr);
    // After freeing, both windows are gone, the crawl reads as stopped, and UpdateBufferRmOSDRm
    // answers -1.
    EXPECT_EQ(vestra.GetisScrollOSDRm(1), 0);
    EXPECT_EQ(vestra.UpdateBufferRmOSDRm(), -1);
    EXPECT_EQ(vestra.FreeOSDRm(), 0) << "a second free is harmless";
}
