/*
 * Tests StationGraphics' tees, which pass every OverlayLibrary and CardOverlay call on to the
 * library given at construction and return that library's own result. The tees also record each
 * call's effect in per-channel graphics state, which is read back through snapshot(). StrictMock
 * together with InSequence fails any extra, missing or reordered forwarded call. When no library
 * is given, StationGraphics offers a stream-only overlay library per channel. StreamGraphicsFor
 * hands out one painter per channel.
 */
#include "overlay/GraphicsTees.h"
#include "overlay/StationGraphics.h"
#include "overlay/StreamGraphics.h"
#include "player/StreamPainter.h"

#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;

// Overrides each listed method, so a StrictMock fails on any forwarded call the test did not
// expect.
class MockOverlayLibrary : public OverlayLibrary {
public:
    MOCK_METHOD(int, InitOSDRm, (WId, bool, bool), (override));
    MOCK_METHOD(int, FreeOSDRm, (), (override));
    MOCK_METHOD(void, SetHandleOSDRm, (WId), (override));
    MOCK_METHOD(void, SetScrollBackColor, (std::uint32_t), (override));
    MOCK_METHOD(int, SetScrollFontPropertyRm, (int, const QString &, int, std::uint32_t), (override));
    MOCK_METHOD(int, SetScrollTextTopDistance, (int), (override));
    MOCK_METHOD(int, SetScrollTextOSDRm, (int, const QString &, int, int), (override));
    MOCK_METHOD(int, GetisScrollOSDRm, (int), (override));
    MOCK_METHOD(int, ClearBufferRmOSDRm, (), (override));
    MOCK_METHOD(int, UpdateBufferRmOSDRm, (), (override));
    MOCK_METHOD(int, UpdateTimeRmOSDRm, (int, int, int, const QString &, const QString &, std::uint32_t), (override));
    MOCK_METHOD(int, UpdateCornerRmOSDRm, (int, int, int, const QString &, const QString &, std::uint32_t), (override));
    MOCK_METHOD(int, LoadLogoFileOSDRm, (int, int, int, int, const QString &), (override));
    MOCK_METHOD(void, SetFullScreenOSDRm, (bool), (override));
    MOCK_METHOD(void, SetFormVisibleOSDRm, (bool), (override));
};

class MockCardOverlay : public CardOverlay {
public:
    MOCK_METHOD(int, getHeightOsdText, (int, const QString &, const QString &, int), (override));
    MOCK_METHOD(int, addImageItems, (int, int, int, const QString &), (override));
    MOCK_METHOD(int, delImageItems, (int), (override));
    MOCK_METHOD(int, loadImageFile, (int, const QString &), (override));
    MOCK_METHOD(int, setImageProperty, (int, int, int, bool), (override));
    MOCK_METHOD(void, freeAll, (), (override));
};

// Non-ASCII text and font names check that strings pass through unaltered.
const QString kText = QStringLiteral("滚动 text");
const QString kFont = QStringLiteral("黑体");

TEST(GraphicsTees, TheOverlayLibraryGetsEveryCallUnchangedWithItsOwnResults)
{
    StrictMock<MockOverlayLibrary> real;
    // Only an overlay library is given, so the station offers no card tee.
    StationGraphics station(&real, nullptr, {});
    OverlayLibrary &tee = *station.overlayLibrary();
    ASSERT_EQ(station.cardOverlay(), nullptr);
    {
        InSequence order;
        EXPECT_CALL(real, InitOSDRm(WId(7), true, false)).WillOnce(Return(11));
        EXPECT_CALL(real, SetHandleOSDRm(WId(9)));
        EXPECT_CALL(real, SetScrollBackColor(0x100010u));
        EXPECT_CALL(real, SetScrollFontPropertyRm(2, kFont, 33, 0xABCDEFu)).WillOnce(Return(12));
        EXPECT_CALL(real, SetScrollTextTopDistance(-40)).WillOnce(Return(13));
        // The last argument, 19, is recorded as a 190 ms interval, and 5 is kept as the number of
        // passes.
        EXPECT_CALL(real, SetScrollTextOSDRm(1, kText, 5, 19)).WillOnce(Return(14));
        EXPECT_CALL(real, GetisScrollOSDRm(1)).WillOnce(Return(15));
        EXPECT_CALL(real, ClearBufferRmOSDRm()).WillOnce(Return(16));
        EXPECT_CALL(real, UpdateBufferRmOSDRm()).WillOnce(Return(17));
        EXPECT_CALL(real, UpdateTimeRmOSDRm(1, 2, 3, kText, kFont, 0x1u)).WillOnce(Return(18));
        EXPECT_CALL(real, UpdateCornerRmOSDRm(4, 5, 6, kText, kFont, 0x2u)).WillOnce(Return(19));
        EXPECT_CALL(real, LoadLogoFileOSDRm(7, 8, 9, 10, QStringLiteral("/no/logo.bmp"))).WillOnce(Return(20));
        EXPECT_CALL(real, SetFullScreenOSDRm(true));
        EXPECT_CALL(real, SetFormVisibleOSDRm(false));
        EXPECT_CALL(real, FreeOSDRm()).WillOnce(Return(21));
    }
    // InitOSDRm's flags become channel 0's state: true turns on the HD crawl window, false leaves
    // the HD overlay window off.
    EXPECT_EQ(tee.InitOSDRm(7, true, false), 11);
    tee.SetHandleOSDRm(9);
    tee.SetScrollBackColor(0x100010);
    EXPECT_EQ(tee.SetScrollFontPropertyRm(2, kFont, 33, 0xABCDEF), 12);
    EXPECT_EQ(tee.SetScrollTextTopDistance(-40), 13);
    EXPECT_EQ(tee.SetScrollTextOSDRm(1, kText, 5, 19), 14);
    EXPECT_EQ(tee.GetisScrollOSDRm(1), 15);
    EXPECT_EQ(tee.ClearBufferRmOSDRm(), 16);
    EXPECT_EQ(tee.UpdateBufferRmOSDRm(), 17);
    EXPECT_EQ(tee.UpdateTimeRmOSDRm(1, 2, 3, kText, kFont, 0x1), 18);
    EXPECT_EQ(tee.UpdateCornerRmOSDRm(4, 5, 6, kText, kFont, 0x2), 19);
    EXPECT_EQ(tee.LoadLogoFileOSDRm(7, 8, 9, 10, QStringLiteral("/no/logo.bmp")), 20);
    tee.SetFullScreenOSDRm(true);
    tee.SetFormVisibleOSDRm(false);

    // Channel 0's graphics took the same calls.
    const auto state = station.graphics(0)->snapshot();
    EXPECT_TRUE(state->hdCrawlWindow);
    EXPECT_FALSE(state->hdOverlayWindow);
    ASSERT_FALSE(state->crawlChanges.empty());
    // The last change is the Visible one from SetFormVisibleOSDRm, and the one before it is the
    // Start. So none of the calls made between those two appended a crawl change.
    EXPECT_EQ(state->crawlChanges.back().kind, CrawlChange::Kind::Visible);
    const CrawlChange &start = state->crawlChanges[state->crawlChanges.size() - 2];
    EXPECT_EQ(start.kind, CrawlChange::Kind::Start);
    EXPECT_EQ(start.text, kText);
    EXPECT_EQ(start.passes, 5);
    EXPECT_EQ(start.intervalMs, 190);
    // The top distance set earlier travels with the crawl's look.
    EXPECT_EQ(start.look.topDistance, -40);
    EXPECT_EQ(station.graphics(1)->snapshot()->crawlChanges.size(), 0u) << "the HD output is channel 0's";

    // FreeOSDRm is called after the snapshot, so the state read above is that of a live window.
    EXPECT_EQ(tee.FreeOSDRm(), 21);
}

TEST(GraphicsTees, TheCardOverlayGetsEveryCallUnchangedAndEachChannelItsOwnPictures)
{
    StrictMock<MockCardOverlay> real;
    // Only a card overlay is given, so the station offers no overlay-library tee.
    StationGraphics station(nullptr, &real, {});
    CardOverlay &tee = *station.cardOverlay();
    ASSERT_EQ(station.overlayLibrary(), nullptr);
    const QString picture = QStringLiteral("/no/such.bmp");
    {
        InSequence order;
        EXPECT_CALL(real, getHeightOsdText(3, QStringLiteral("高度"), kFont, 28)).WillOnce(Return(31));
        EXPECT_CALL(real, addImageItems(3, 10, 20, picture)).WillOnce(Return(-3));
        EXPECT_CALL(real, delImageItems(1)).WillOnce(Return(32));
        EXPECT_CALL(real, loadImageFile(2, picture)).WillOnce(Return(33));
        EXPECT_CALL(real, setImageProperty(2, 5, 6, false)).WillOnce(Return(34));
        EXPECT_CALL(real, setImageProperty(-1, 5, 6, true)).WillOnce(Return(-1));
        EXPECT_CALL(real, freeAll());
    }
    EXPECT_EQ(tee.getHeightOsdText(3, QStringLiteral("高度"), kFont, 28), 31);
    // The card's -3 comes back unchanged, and channel 3 gains no picture because the file does not
    // exist.
    EXPECT_EQ(tee.addImageItems(3, 10, 20, picture), -3);
    EXPECT_EQ(tee.delImageItems(1), 32);
    EXPECT_EQ(tee.loadImageFile(2, picture), 33);
    EXPECT_EQ(tee.setImageProperty(2, 5, 6, false), 34);
    // Channel -1 is out of range: the call is still forwarded and its result returned, but no
    // channel's state changes.
    EXPECT_EQ(tee.setImageProperty(-1, 5, 6, true), -1) << "a channel out of range reaches the card alone";

    const auto two = station.graphics(2)->snapshot();
    // setImageProperty(2, 5, 6, false) moved channel 2's card logo to (5, 6) and hid it.
    EXPECT_EQ(two->cardLogo.place.topLeft(), QPoint(5, 6));
    EXPECT_FALSE(two->cardLogoShown);
    EXPECT_TRUE(station.graphics(3)->snapshot()->cardPictures.empty()) << "a missing file adds nothing";
    EXPECT_TRUE(station.graphics(0)->snapshot()->cardLogoShown) << "other channels untouched";

    tee.freeAll();
    // freeAll returns each channel to the card's first state, in which the logo is shown.
    EXPECT_TRUE(station.graphics(2)->snapshot()->cardLogoShown) << "freed: back to the card's first state";
}

TEST(GraphicsTees, AChannelNoMonitorShowsTakesTheOverlayCallsForItsStreamAlone)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // One transparent pixel gives the logo an alpha channel.
    picture.setPixel(0, 3, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(picture.save(logo));
    StationGraphics station(nullptr, nullptr, {});
    OverlayLibrary *two = station.streamOnlyOverlayLibrary(2);
    ASSERT_NE(two, nullptr);
    // Repeated requests for a channel give the same object. An index out of range gives null.
    EXPECT_EQ(station.streamOnlyOverlayLibrary(2), two);
    EXPECT_EQ(station.streamOnlyOverlayLibrary(-1), nullptr);

    // LoadLogoFileOSDRm fails with -1 until InitOSDRm has made the overlay window.
    EXPECT_EQ(two->LoadLogoFileOSDRm(0, 0, 8, 8, logo), -1) << "no overlay window yet";
    EXPECT_EQ(two->InitOSDRm(0, true, true), 0);
    EXPECT_EQ(two->UpdateBufferRmOSDRm(), 1);
    EXPECT_EQ(two->LoadLogoFileOSDRm(0, 0, 8, 8, logo), 0);
    // Crawl index 2 is refused, since this library keeps a single crawl, numbered 1.
    EXPECT_EQ(two->SetScrollTextOSDRm(2, kText, 3, 1), -1) << "one crawl only";
    EXPECT_EQ(two->SetScrollTextOSDRm(1, kText, 3, 1), 1);
    EXPECT_EQ(two->GetisScrollOSDRm(1), -1);

    QImage frame(16, 16, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    station.StreamGraphicsFor(2)->paint(frame, 0, 25, 1);
    // The logo was placed at (0, 0, 8, 8) in the stream's own 16x16 pixels. The 4x4 picture,
    // stretched to 8x8, turns (3, 3) red.
    EXPECT_EQ(frame.pixelColor(3, 3), QColor(Qt::red)) << "the stream has no monitor's size: its own";
    QImage other(16, 16, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::black);
    station.StreamGraphicsFor(0)->paint(other, 0, 25, 1);
    // Channel 0 paints nothing from channel 2's calls.
    EXPECT_EQ(other.pixelColor(3, 3), QColor(Qt::black));
}

TEST(GraphicsTees, EachChannelHasOnePainterWhoeverAsks)
{
    StationGraphics station(nullptr, nullptr, {});
    const auto first = station.StreamGraphicsFor(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(station.StreamGraphicsFor(1), first);
    EXPECT_NE(station.StreamGraphicsFor(0), first);
    EXPECT_EQ(station.StreamGraphicsFor(-1), nullptr);
    // The valid indices run from 0 to kMaxChannels - 1. Anything outside that range gives null.
    EXPECT_EQ(station.StreamGraphicsFor(StationGraphics::kMaxChannels), nullptr);
}

}  // namespace
