/*
 * Tests the ordering and searching of TClipBase on seven clips, each with a name, a name
 * abbreviation (CN_PY), a type, an author and an author abbreviation (SR_PY). Rows come in name
 * order unless id order is chosen, and the current clip survives the switch. Search text is
 * matched as a literal, case-insensitive substring against the name, the author and both
 * abbreviations, and it combines with the type filter. Each new search text is applied to the full
 * set of clips, so typing narrows the rows and deleting widens them again.
 */
#include "LibraryFixture.h"

#include <QSignalSpy>

namespace {

class ClipSearch : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        struct Clip {
            const char *name, *py, *type, *author, *authorPy;
        };
        // Added out of name order, so that name order and ClipID order differ.
        const Clip clips[] = {
            {"新闻联播", "XWLB", "新闻", "央视", "YS"},
            {"Zebra 100%", "ZEBRA", "纪录", "Nat Geo", "NG"},
            {"Alpha_beta", "ALPHA", "纪录", "O'Neil \"Doc\"", "ON"},
            {"天气预报", "TQYB", "新闻", "中央气象台", "ZYQXT"},
            {"C:\\path x", "CPX", "纪录", "", ""},
            {"100 percent", "100P", "纪录", "", ""},
            {"AlphaXbeta", "ALPHAX", "纪录", "", ""},
        };
        for (const Clip &c : clips) {
            ClipRecord clip;
            clip.ClipName = QString::fromUtf8(c.name);
            clip.CN_PY = QString::fromUtf8(c.py);
            clip.ClipType = QString::fromUtf8(c.type);
            clip.Singer_Role = QString::fromUtf8(c.author);
            clip.SR_PY = QString::fromUtf8(c.authorPy);
            // Each clip is inserted through InsertClip; the refresh below reads the rows again so
            // that all seven are shown.
            ASSERT_TRUE(dm->InsertClip(clip));
        }
        ASSERT_TRUE(dm->ClipBase().refresh());
    }

    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < dm->ClipBase().rowCount(); ++row)
            names << dm->ClipBase().clipAt(row).ClipName;
        return names;
    }
};

}  // namespace

TEST_F(ClipSearch, RowsAreInNameOrderAndInClipIdOrderWhileAdding)
{
    TClipBase &base = dm->ClipBase();
    // Digits come before capital letters, 'X' comes before '_' in character order, and 天 (U+5929)
    // comes before 新 (U+65B0).
    const QStringList byName{"100 percent", "AlphaXbeta", "Alpha_beta", "C:\\path x", "Zebra 100%", "天气预报", "新闻联播"};
    EXPECT_EQ(shown(), byName);
    ASSERT_TRUE(base.locate(base.clipAt(2).ClipID));
    const int current = base.currentClipId();

    // Id order is the order of insertion in SetUp, and the clip that was current stays current in
    // both orders.
    ASSERT_TRUE(base.setIdOrder(true));
    EXPECT_EQ(shown(), (QStringList{"新闻联播", "Zebra 100%", "Alpha_beta", "天气预报", "C:\\path x", "100 percent", "AlphaXbeta"}));
    EXPECT_EQ(base.currentClipId(), current) << "the current clip stays current";
    ASSERT_TRUE(base.setIdOrder(false));
    EXPECT_EQ(shown(), byName);
    EXPECT_EQ(base.currentClipId(), current);

    ASSERT_TRUE(base.setTypeFilter(QStringLiteral("新闻")));
    EXPECT_EQ(shown(), (QStringList{"天气预报", "新闻联播"}));
}

TEST_F(ClipSearch, FindsByNameAuthorOrAbbreviationLiterallyAndWithTheTypeFilter)
{
    struct Case {
        const char *type;  // "" all types
        QString text;
        QStringList found;
    };
    // The found lists are in name order. "l" inside 新闻 finds 新闻联播 through XWLB, and "'" finds
    // Alpha_beta through its author, O'Neil.
    const Case cases[] = {
        {"", "xwlb", {"新闻联播"}},
        {"", "XWL", {"新闻联播"}},
        {"", "联播", {"新闻联播"}},
        {"", "气象", {"天气预报"}},            // the author
        {"", "zyqxt", {"天气预报"}},           // the author's abbreviation
        {"", "alpha", {"AlphaXbeta", "Alpha_beta"}},
        {"", "_", {"Alpha_beta"}},             // not "any one character"
        {"", "%", {"Zebra 100%"}},             // not "anything"
        {"", "0%", {"Zebra 100%"}},
        {"", "\\", {"C:\\path x"}},
        {"", "'", {"Alpha_beta"}},
        {"", "\"Doc\"", {"Alpha_beta"}},
        {"", "' OR '1'='1", {}},
        {"", QString(1000, QLatin1Char('a')), {}},
        {"", "", {"100 percent", "AlphaXbeta", "Alpha_beta", "C:\\path x", "Zebra 100%", "天气预报", "新闻联播"}},
        {"新闻", "l", {"新闻联播"}},            // XWLB, within the type
        {"纪录", "xwlb", {}},
        {"纪录", "100", {"100 percent", "Zebra 100%"}},
    };
    TClipBase &base = dm->ClipBase();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString() + " in " + c.type);
        // An empty type means that every type is shown.
        ASSERT_TRUE(base.setTypeFilter(QString::fromUtf8(c.type)));
        ASSERT_TRUE(base.setSearchText(c.text));
        EXPECT_EQ(shown(), c.found);
    }
}

TEST_F(ClipSearch, TypingOnNarrowsAndDeletingWidensAgain)
{
    TClipBase &base = dm->ClipBase();
    QSignalSpy told(&base, &TClipBase::searchTextChanged);
    // "alpha" after "alphax" brings Alpha_beta back, because each search starts again from every
    // clip; "a" finds Zebra and C:\path x through their names.
    const std::pair<const char *, QStringList> steps[] = {
        {"a", {"AlphaXbeta", "Alpha_beta", "C:\\path x", "Zebra 100%"}},
        {"al", {"AlphaXbeta", "Alpha_beta"}},
        {"alphax", {"AlphaXbeta"}},
        {"alpha", {"AlphaXbeta", "Alpha_beta"}},
        {"p", {"100 percent", "AlphaXbeta", "Alpha_beta", "C:\\path x"}},
        {"", {"100 percent", "AlphaXbeta", "Alpha_beta", "C:\\path x", "Zebra 100%", "天气预报", "新闻联播"}},
    };
    for (const auto &[text, found] : steps) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(base.setSearchText(QString::fromUtf8(text)));
        EXPECT_EQ(shown(), found);
    }
    // searchTextChanged is sent once for each of the six calls.
    EXPECT_EQ(told.count(), 6);

    // A clip added while a search is in force is found once the rows are read again.
    ASSERT_TRUE(base.setSearchText(QStringLiteral("alph")));
    ClipRecord clip;
    clip.ClipName = QStringLiteral("Alphorn");
    ASSERT_TRUE(dm->InsertClip(clip));
    ASSERT_TRUE(base.refresh());
    // Alphorn holds only a name, and that is enough for the search to find it.
    EXPECT_EQ(shown(), (QStringList{"AlphaXbeta", "Alpha_beta", "Alphorn"}));
}
