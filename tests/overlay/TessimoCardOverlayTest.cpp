/*
 * Checks that the card overlay wrapper passes Unicode file names, positions and the visible flag
 * through to the card library, and that it measures text the same way as the library's own C call.
 */
#include "overlay/TessimoCardOverlay.h"

#include "TessimoFixture.h"

namespace {

using TessimoCardOverlayTest = TessimoTest;

TEST_F(TessimoCardOverlayTest, PassesUnicodeNamesAndTheVisibleFlagThrough)
{
    TessimoCardOverlay overlay;
    const QString advert = writeBmp(QStringLiteral("广告.bmp"), 40, 30);
    const QString logo = writeBmp(QStringLiteral("台标.bmp"), 64, 32);

    ASSERT_EQ(overlay.addImageItems(4, 590, 365, advert), TESSIMO_OK);
    EXPECT_EQ(item(4, 0), (ItemState{590, 365, 40, 30}));

    ASSERT_EQ(overlay.loadImageFile(4, logo), TESSIMO_OK);
    ASSERT_EQ(overlay.setImageProperty(4, 15, 25, false), TESSIMO_OK);
    // The logo's position comes from the property call and its size from the file.
    EXPECT_EQ(logoState(4), (LogoState{15, 25, 64, 32, 0}));
    ASSERT_EQ(overlay.setImageProperty(4, 15, 25, true), TESSIMO_OK);
    EXPECT_EQ(logoState(4).visible, 1);

    EXPECT_EQ(overlay.delImageItems(4), TESSIMO_OK);
    EXPECT_EQ(itemCount(4), 0);
    // Channel 10 is refused with a negative result.
    EXPECT_LT(overlay.addImageItems(10, 0, 0, advert), 0);

    overlay.freeAll();
    // After freeAll the logo reports no size.
    EXPECT_EQ(logoState(4).width, 0);
}

TEST_F(TessimoCardOverlayTest, MeasuresTheSameTextAsTheLibrary)
{
    TessimoCardOverlay overlay;
    const int height = overlay.getHeightOsdText(0, QStringLiteral("高度"), QStringLiteral("WenQuanYi Micro Hei"), 25);
    EXPECT_GT(height, 0);
    // The same text is measured again through the library's C entry point, with bytes passed
    // straight in.
    EXPECT_EQ(height, GetHeightOSDTextRmOSDEx_Mult(0, "\xB8\xDF\xB6\xC8", "WenQuanYi Micro Hei", 25));
}

} // namespace
