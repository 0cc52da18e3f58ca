#include "platform/GbkText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RoundTrip {
    QByteArray gbk;
    QString text;
};

TEST(GbkText, ValidGbkRoundTripsByteForByte)
{
    const RoundTrip cases[] = {
        {"", u""_s},
        {"Channel0=1\r\n", u"Channel0=1\r\n"_s},
        {"Channel\xD2\xBB", u"Channel一"_s},
        {"\xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3\xB5\xE7\xCA\xD3\xCC\xA8\xD3\xB2\xC5\xCC\xD7\xD4\xB6\xAF"
         "\xB2\xA5\xB3\xF6\xCF\xB5\xCD\xB3\xA3\xA1",
         u"欢迎使用电视台硬盘自动播出系统！"_s},
        {QByteArray("a\0b", 3), u"a"_s + QChar(0) + u"b"_s},
    };
    for (const RoundTrip &c : cases) {
        EXPECT_EQ(gbkToUnicode(c.gbk), c.text);
        EXPECT_EQ(unicodeToGbk(c.text), c.gbk);
    }
}

TEST(GbkText, InvalidBytesDecodeAsReplacementAndDecodingGoesOn)
{
    const RoundTrip cases[] = {
        {"A\xFF" "B", u"A\uFFFDB"_s},           // byte that starts nothing
        {"\x81\x7F" "x", u"\uFFFD\x7Fx"_s},     // lead byte with a bad trail byte
        {"\x81\n[S]", u"\uFFFD\n[S]"_s},        // a cut character must not swallow the line end
        {"ok\x81", u"ok\uFFFD"_s},              // cut short at the end
        {"\xFF\xFF\xD2\xBB", u"\uFFFD\uFFFD一"_s},
    };
    for (const RoundTrip &c : cases)
        EXPECT_EQ(gbkToUnicode(c.gbk), c.text) << c.gbk.toHex().constData();
}

TEST(GbkText, CharactersOutsideGbkEncodeAsQuestionMark)
{
    EXPECT_EQ(unicodeToGbk(u"aก一b"_s), QByteArray("a?\xD2\xBB" "b"));
    EXPECT_EQ(unicodeToGbk(u"x😀y"_s), QByteArray("x?y"));  // one mark for a surrogate pair
}

// A schedule refuses a text that would be saved with '?' marks, naming the
// character. GBK holds the pinyin letters (é, ü) but not ñ or ß.
TEST(GbkText, FirstCharacterOutsideGbkNamesWhatWouldBeLost)
{
    const struct {
        QString text, outside;
    } cases[] = {
        {u"新闻 News é ü ?"_s, u""_s},
        {u"Señor"_s, u"ñ"_s},
        {u"Straße"_s, u"ß"_s},
        {u"/media/한국/clip.mpg"_s, u"한"_s},
        {u"a😀b"_s, u"😀"_s},
        {u"a byte that did not read: \uFFFD"_s, u"\uFFFD"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstCharacterOutsideGbk(c.text), c.outside) << c.text.toStdString();
    EXPECT_EQ(CharacterForMessage(u"😀"_s), u"😀 (U+1F600)"_s);
    EXPECT_EQ(CharacterForMessage(u"ñ"_s), u"ñ (U+00F1)"_s);
}

} // namespace
