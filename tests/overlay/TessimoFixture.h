#pragma once

#include "tessimo/Tessimo.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// A clean card for every test and a folder to draw small BMP files in.
class TessimoTest : public ::testing::Test {
protected:
    // GBK spellings of 台标.bmp and 广告.bmp, kept as bytes so the library's
    // decoding is tested against an independent encoder.
    static constexpr const char *logoGbk = "\xCC\xA8\xB1\xEA.bmp";
    static constexpr const char *advertGbk = "\xB9\xE3\xB8\xE6.bmp";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        FreeRmOSD_Mult();
    }
    void TearDown() override { FreeRmOSD_Mult(); }

    // Writes a width × height BMP named by its Unicode name; returns its path.
    QString writeBmp(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QByteArray gbkPath(const char *gbkName) const { return dir.path().toUtf8() + '/' + gbkName; }

    static int itemCount(int channel) { return GetImageItemCountRmOSD_Mult(channel); }

    QTemporaryDir dir;
};

struct LogoState {
    int x = 0, y = 0, width = 0, height = 0, visible = 0;
    bool operator==(const LogoState &) const = default;
};

inline LogoState logoState(int channel)
{
    LogoState s;
    EXPECT_EQ(GetLogoStateRmOSD_Mult(channel, &s.x, &s.y, &s.width, &s.height, &s.visible), TESSIMO_OK);
    return s;
}

inline void PrintTo(const LogoState &s, std::ostream *out)
{
    *out << "at " << s.x << "," << s.y << " size " << s.width << "x" << s.height << " visible " << s.visible;
}

struct ItemState {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ItemState &) const = default;
};

inline ItemState item(int channel, int index)
{
    ItemState s;
    EXPECT_EQ(GetImageItemRmOSD_Mult(channel, index, &s.x, &s.y, &s.width, &s.height), TESSIMO_OK);
    return s;
}

inline void PrintTo(const ItemState &s, std::ostream *out)
{
    *out << "at " << s.x << "," << s.y << " size " << s.width << "x" << s.height;
}
