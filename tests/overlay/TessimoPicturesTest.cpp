/*
 * Drives the card library's C calls for picture items and the channel logo. It covers adding,
 * reading back, deleting and freeing pictures, failed loads and channel limits. Every test starts
 * and ends with the cards freed by the fixture.
 */
#include "TessimoFixture.h"

#include <QDir>
#include <QFile>
#include <climits>

namespace {

using PicturesTest = TessimoTest;

TEST_F(PicturesTest, ItemsFromGbkNamedFilesKeepPositionAndSize)
{
    writeBmp(QStringLiteral("台标.bmp"), 12, 8);
    writeBmp(QStringLiteral("广告.bmp"), 40, 30);

    ASSERT_EQ(AddImageItemsRmOSD_Mult(3, 10, 20, gbkPath(logoGbk)), TESSIMO_OK);
    ASSERT_EQ(AddImageItemsRmOSD_Mult(3, 590, 365, gbkPath(advertGbk)), TESSIMO_OK);

    EXPECT_EQ(itemCount(3), 2);
    EXPECT_EQ(item(3, 0), (ItemState{10, 20, 12, 8}));
    EXPECT_EQ(item(3, 1), (ItemState{590, 365, 40, 30}));
    // Index 2 is one past the two items, and -1 is refused the same way; the null out pointers are
    // not reached.
    EXPECT_EQ(GetImageItemRmOSD_Mult(3, 2, nullptr, nullptr, nullptr, nullptr), TESSIMO_ERROR_INDEX);
    EXPECT_EQ(GetImageItemRmOSD_Mult(3, -1, nullptr, nullptr, nullptr, nullptr), TESSIMO_ERROR_INDEX);
    // Items belong to the channel they were added to, so channel 4 is still empty.
    EXPECT_EQ(itemCount(4), 0);
}

TEST_F(PicturesTest, FailedAddLeavesItemsAsTheyWere)
{
    writeBmp(QStringLiteral("good.bmp"), 4, 4);
    QFile text(dir.filePath(QStringLiteral("notes.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    ASSERT_EQ(AddImageItemsRmOSD_Mult(0, 1, 1, gbkPath("good.bmp")), TESSIMO_OK);

    const struct {
        const char *name;
        QByteArray path;
        int result;
    } cases[] = {
        {"missing file", gbkPath("absent.bmp"), TESSIMO_ERROR_NO_FILE},
        {"folder", gbkPath("folder.bmp"), TESSIMO_ERROR_NO_FILE},
        {"not a picture", gbkPath("notes.bmp"), TESSIMO_ERROR_IMAGE},
        {"not GBK", gbkPath("\xFF\xFF.bmp"), TESSIMO_ERROR_NO_FILE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddImageItemsRmOSD_Mult(0, 5, 5, c.path.constData()), c.result);
        // Each failed add leaves the single good item in place.
        EXPECT_EQ(itemCount(0), 1);
    }
    // A null path is rejected as an argument error before any file is looked at.
    EXPECT_EQ(AddImageItemsRmOSD_Mult(0, 5, 5, nullptr), TESSIMO_ERROR_ARGUMENT);
    EXPECT_EQ(itemCount(0), 1);
}

TEST_F(PicturesTest, DeleteRemovesOnlyThatChannelsItems)
{
    const QByteArray path = writeBmp(QStringLiteral("ad.bmp"), 4, 4).toUtf8();
    for (int channel : {1, 1, 2})
        ASSERT_EQ(AddImageItemsRmOSD_Mult(channel, 0, 0, path), TESSIMO_OK);

    // A single call removes both of channel 1's items; deleting again on the now empty channel
    // still succeeds.
    EXPECT_EQ(DelImageItems_Mult(1, 0), TESSIMO_OK);

    EXPECT_EQ(itemCount(1), 0);
    EXPECT_EQ(itemCount(2), 1);
    EXPECT_EQ(DelImageItems_Mult(1, 0), TESSIMO_OK);
}

TEST_F(PicturesTest, LogoLoadReplacesAndFailedLoadLeavesNone)
{
    const QByteArray first = writeBmp(QStringLiteral("first.bmp"), 120, 120).toUtf8();
    writeBmp(QStringLiteral("台标.bmp"), 64, 32);
    // The position can be set before any logo is loaded, and a later load keeps it.
    ASSERT_EQ(SetImagePropertyRmOSD_Mult(6, 15, 25, 0, -1, -1), TESSIMO_OK);

    ASSERT_EQ(LoadImageFileRmOSD_Mult(6, first, 1), TESSIMO_OK);
    EXPECT_EQ(logoState(6), (LogoState{15, 25, 120, 120, 1}));

    ASSERT_EQ(LoadImageFileRmOSD_Mult(6, gbkPath(logoGbk), 1), TESSIMO_OK);
    EXPECT_EQ(logoState(6), (LogoState{15, 25, 64, 32, 1}));

    EXPECT_EQ(LoadImageFileRmOSD_Mult(6, gbkPath("absent.bmp"), 1), TESSIMO_ERROR_NO_FILE);
    // A failed load leaves no picture (zero size) but keeps the position and the visible flag.
    EXPECT_EQ(logoState(6), (LogoState{15, 25, 0, 0, 1}));
    EXPECT_EQ(LoadImageFileRmOSD_Mult(6, nullptr, 1), TESSIMO_ERROR_ARGUMENT);
}

TEST_F(PicturesTest, LogoPlacementAndVisibility)
{
    ASSERT_EQ(LoadImageFileRmOSD_Mult(2, writeBmp(QStringLiteral("logo.bmp"), 10, 10).toUtf8(), 1), TESSIMO_OK);

    const struct {
        int x, y, visible, shown;
    } cases[] = {{15, 25, -1, 1}, {600, 500, 0, 0}, {0, 0, 1, 1}, {-5, -7, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible);
        ASSERT_EQ(SetImagePropertyRmOSD_Mult(2, c.x, c.y, 0, -1, c.visible), TESSIMO_OK);
        EXPECT_EQ(logoState(2), (LogoState{c.x, c.y, 10, 10, c.shown}));
    }
    // A channel that was never used reports a zero-size logo at the origin that is visible.
    EXPECT_EQ(logoState(3), (LogoState{0, 0, 0, 0, 1}));
}

TEST_F(PicturesTest, FreeEmptiesEveryChannelAndCallsStillWork)
{
    const QByteArray path = writeBmp(QStringLiteral("ad.bmp"), 4, 4).toUtf8();
    ASSERT_EQ(AddImageItemsRmOSD_Mult(0, 1, 1, path), TESSIMO_OK);
    ASSERT_EQ(AddImageItemsRmOSD_Mult(9, 1, 1, path), TESSIMO_OK);
    ASSERT_EQ(LoadImageFileRmOSD_Mult(5, path, 1), TESSIMO_OK);
    ASSERT_EQ(SetImagePropertyRmOSD_Mult(5, 30, 40, 0, -1, 0), TESSIMO_OK);

    FreeRmOSD_Mult();

    EXPECT_EQ(itemCount(0), 0);
    EXPECT_EQ(itemCount(9), 0);
    // Freeing resets the logo to the same state as a channel that was never used.
    EXPECT_EQ(logoState(5), (LogoState{0, 0, 0, 0, 1}));
    EXPECT_EQ(AddImageItemsRmOSD_Mult(0, 1, 1, path), TESSIMO_OK);
    EXPECT_EQ(itemCount(0), 1);
}

TEST_F(PicturesTest, ChannelsOutsideTheCardsAreRefused)
{
    const QByteArray path = writeBmp(QStringLiteral("ad.bmp"), 4, 4).toUtf8();
    // TESSIMO_CHANNEL_COUNT is the first channel past the end, and the extreme ints check that no
    // arithmetic on the channel overflows.
    for (int channel : {-1, int(TESSIMO_CHANNEL_COUNT), INT_MIN, INT_MAX}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(GetHeightOSDTextRmOSDEx_Mult(channel, "A", "WenQuanYi Micro Hei", 25), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(AddImageItemsRmOSD_Mult(channel, 0, 0, path), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(DelImageItems_Mult(channel, 0), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(LoadImageFileRmOSD_Mult(channel, path, 1), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(SetImagePropertyRmOSD_Mult(channel, 0, 0, 0, -1, -1), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(GetImageItemCountRmOSD_Mult(channel), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(GetImageItemRmOSD_Mult(channel, 0, nullptr, nullptr, nullptr, nullptr), TESSIMO_ERROR_CHANNEL);
        EXPECT_EQ(GetLogoStateRmOSD_Mult(channel, nullptr, nullptr, nullptr, nullptr, nullptr),
                  TESSIMO_ERROR_CHANNEL);
    }
}

} // namespace
