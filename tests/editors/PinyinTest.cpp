/*
 * Checks PinyinAbbreviation, which turns a title into capital initials. With a loaded
 * PinyinComponent, each Chinese character gives the initial of its reading, and each run of other
 * printable characters gives its first character. Full-width letters and digits each give their
 * own. Punctuation without a reading and characters GBK cannot hold give nothing. Without the
 * component, only the non-Chinese runs count. One component is loaded from RAVELLE_STATION_DIR on
 * first use and shared by the tests, and initialOf is also probed directly with GBK bytes.
 */
#include "platform/GbkText.h"
#include "platform/PinyinComponent.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

PinyinComponent &loadedComponent()
{
    // A function-local static, so the component is loaded once and shared by every test in the
    // process; if a load fails, the next call tries again.
    static PinyinComponent component;
    if (!component.loaded())
        component.load(QStringLiteral(RAVELLE_STATION_DIR));
    return component;
}

}  // namespace

TEST(Pinyin, AbbreviationsWithTheComponent)
{
    PinyinComponent &component = loadedComponent();
    ASSERT_TRUE(component.loaded());
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"Hello World", "HW"},
        {"中央 News 1", "ZYN1"},
        {"新闻联播", "XWLB"},
        {"2008北京", "2BJ"},
        {"A股行情", "AGXQ"},
        {"第1集", "D1J"},
        {"ABC-def ghi", "AG"},         // one printable run gives one letter
        {"\t标题\r\n", "BT"},
        {"ＣＣＴＶ５", "CCTV5"},          // full-width letters and digits
        {"《焦点访谈》", "JDFT"},        // punctuation without a reading gives nothing
        {"😀新闻", "XW"},              // a character GBK cannot hold gives nothing
        // Characters with several readings take the one ICU gives.
        {"重庆", "ZQ"},
        {"银行", "YX"},
        {"长城", "ZC"},
        {"音乐", "YL"},
    };
    // The text is streamed on failure so each case names itself; "Hello" keeps its H and "ghi"
    // becomes G, so every initial is upper case.
    for (const auto &[text, abbreviation] : cases)
        EXPECT_EQ(PinyinAbbreviation(QString::fromUtf8(text), component), QString::fromUtf8(abbreviation)) << text;
}

TEST(Pinyin, WithoutTheComponentOnlyAsciiWordsCount)
{
    const PinyinComponent absent;
    EXPECT_FALSE(absent.loaded());
    // Without the component the Chinese characters drop out entirely: "中央 News 1" keeps only N and
    // 1, and an all-Chinese title gives an empty string.
    EXPECT_EQ(PinyinAbbreviation(QStringLiteral("中央 News 1"), absent), QStringLiteral("N1"));
    EXPECT_EQ(PinyinAbbreviation(QStringLiteral("新闻"), absent), QString());

    PinyinComponent none;
    QTemporaryDir empty;
    // An empty temporary directory holds no component, so load reports failure and the object
    // stays unloaded.
    EXPECT_FALSE(none.load(empty.path() + QLatin1Char('/')));
}

TEST(Pinyin, GetbmKeepsToItsBufferAndMode)
{
    PinyinComponent &component = loadedComponent();
    ASSERT_TRUE(component.loaded());
    // initialOf works on GBK bytes, not on a QString, and gives a lower-case initial, unlike the
    // capitals PinyinAbbreviation builds.
    EXPECT_EQ(component.initialOf(unicodeToGbk(QStringLiteral("中"))), QByteArray("z"));
    // Both an empty buffer and a pair of bytes that form no GBK character give an empty result.
    EXPECT_TRUE(component.initialOf(QByteArray()).isEmpty());
    EXPECT_TRUE(component.initialOf(QByteArray("\xff\xff", 2)).isEmpty());  // not a GBK character
}
