/*
 * Checks the comma list codec in three ways. Joining then splitting gives back any list, including
 * empty items, quotes and commas inside items. Hand-written forms split as a reader would expect.
 * The profile variant recovers the items of a value whose outer quotes were stripped.
 */
#include "i18n/CommaText.h"

#include <gtest/gtest.h>

TEST(CommaText, ItemsSurviveTheRoundTrip)
{
    const QStringList lists[] = {
        {},
        {QStringLiteral("轨道一(左)"), QStringLiteral("轨道二(右)"), QStringLiteral("轨道三(双)")},
        {"Track 1 (left)", "a,b", "say \"hi\"", " padded ", ""},
        {"one"},
    };
    for (const QStringList &items : lists)
        EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items) << JoinCommaText(items).toStdString();
    // Only items holding a comma or a quote are wrapped, with an inner quote doubled: e"f becomes
    // "e""f", while a b stays bare.
    EXPECT_EQ(JoinCommaText({"a b", "c,d", "e\"f"}), QStringLiteral("a b,\"c,d\",\"e\"\"f\""));
}

TEST(CommaText, HandWrittenForms)
{
    const struct {
        const char *text;
        QStringList items;
    } cases[] = {
        {"a, b ,c", {"a", "b", "c"}},
        {"\"a, b\", c", {"a, b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"   ", {}},
        {"\"unclosed, x", {"unclosed, x"}},
        {"\"a\"tail,b", {"a", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.text)), c.items) << c.text;
}

// The profile layer drops a pair of quotes around a whole value: "x","y" reads as x","y.
TEST(CommaText, ValueThatLostItsOuterQuotes)
{
    EXPECT_EQ(SplitProfileCommaText("Track 1, left\",\"Track 2, right"), QStringList({"Track 1, left", "Track 2, right"}));
    EXPECT_EQ(SplitProfileCommaText("a,b"), QStringList({"a", "b"}));
    EXPECT_EQ(SplitProfileCommaText("a,\"b\",c"), QStringList({"a", "b", "c"}));
}
