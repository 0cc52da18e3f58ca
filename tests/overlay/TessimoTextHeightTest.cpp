#include "tessimo/Tessimo.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *heightGbk = "\xB8\xDF\xB6\xC8"; // 高度
constexpr const char *font = "WenQuanYi Micro Hei";

TEST(TessimoTextHeight, GrowsWithFontSize)
{
    int previous = 0;
    for (int size : {15, 25, 48}) {
        const int height = GetHeightOSDTextRmOSDEx_Mult(0, heightGbk, font, size);
        SCOPED_TRACE(testing::Message() << size << " pt gives " << height << " px");
        EXPECT_GT(height, previous);
        previous = height;
    }
}

TEST(TessimoTextHeight, SizeIsInPointsOnTheCardRaster)
{
    // 25 pt at 96 dots per inch is a 33 px font; a line of it is taller than
    // the font size but well under twice that.
    const int height = GetHeightOSDTextRmOSDEx_Mult(7, heightGbk, font, 25);
    EXPECT_GE(height, 33);
    EXPECT_LT(height, 66);
}

TEST(TessimoTextHeight, NothingToMeasureGivesZero)
{
    const struct {
        const char *name;
        const char *text;
        const char *fontName;
        int size;
    } cases[] = {
        {"no text", nullptr, font, 25},
        {"empty text", "", font, 25},
        {"no font", heightGbk, nullptr, 25},
        {"size 0", heightGbk, font, 0},
        {"negative size", heightGbk, font, -12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetHeightOSDTextRmOSDEx_Mult(0, c.text, c.fontName, c.size), 0);
    }
}

} // namespace
