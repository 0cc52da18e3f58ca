/*
 * Checks how ProfileFile reads a GBK INI file. Section and key names match without regard to case
 * and after trimming, with CRLF or LF line ends. Missing files, sections and keys give the
 * default. Values lose surrounding space and one pair of matching quotes, integers follow decimal
 * or $/0x hexadecimal rules, and garbled bytes stop neither reading nor saving. The fixture writes
 * raw bytes to p.ini and opens a ProfileFile on that path.
 */
#include "platform/ProfileFile.h"

#include "ProfileFiles.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

class ProfileRead : public ::testing::Test {
protected:
    ProfileFile load(const QByteArray &bytes) { return ProfileFile(files.write(u"p.ini"_s, bytes)); }

    // One key "V" in section "S" holding value.
    ProfileFile withValue(const QString &value) { return load("[S]\r\nV=" + value.toUtf8() + "\r\n"); }

    ProfileFiles files;
};

TEST_F(ProfileRead, SectionsAndKeysMatchWithoutRegardToCaseOrSurroundingSpace)
{
    for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        const ProfileFile p = load("[Common]" + eol + "SoftName = \xB2\xA5\xB3\xF6 \t" + eol + "  [ Channel0 ]  " + eol
                                   + "\tStartUp\t=1" + eol);
        EXPECT_EQ(p.readString(u"COMMON"_s, u"softname"_s, u"-"_s), u"播出"_s);
        EXPECT_EQ(p.readString(u" common "_s, u" SoftName "_s, u"-"_s), u"播出"_s);
        EXPECT_EQ(p.readInteger(u"channel0"_s, u"STARTUP"_s, 0), 1);
        EXPECT_TRUE(p.sectionExists(u"CHANNEL0"_s));
    }
}

TEST_F(ProfileRead, MissingFileSectionOrKeyReadsAsDefault)
{
    const ProfileFile missing(files.path(u"absent.ini"_s));
    EXPECT_FALSE(missing.sectionExists(u"Common"_s));
    EXPECT_EQ(missing.readString(u"Common"_s, u"Url"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(missing.readInteger(u"Common"_s, u"Count"_s, 7), 7);
    EXPECT_TRUE(missing.sectionKeys(u"Common"_s).isEmpty());

    // A key before any section, a line without '=', and a ';' comment line are each out of
    // readString's reach.
    const ProfileFile p = load("Loose=1\r\n[Common]\r\nA=1\r\nBare line\r\n;Hidden=1\r\n");
    EXPECT_EQ(p.readString(u"Other"_s, u"A"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(p.readString(u"Common"_s, u"B"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(p.readString(u"Common"_s, u"Bare line"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(p.readString(u"Common"_s, u";Hidden"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(p.readString(u""_s, u"Loose"_s, u"def"_s), u"def"_s);  // before any section
    EXPECT_TRUE(p.readBool(u"Common"_s, u"Missing"_s, true));
}

TEST_F(ProfileRead, ValuesLoseSurroundingSpaceAndMatchingQuotes)
{
    const struct {
        QString stored;
        QString read;
    } cases[] = {
        {u"  two words\t"_s, u"two words"_s},
        {u"\"quoted \""_s, u"quoted "_s},
        {u"'single'"_s, u"single"_s},
        {u"\"unbalanced"_s, u"\"unbalanced"_s},
        {u"\"mixed'"_s, u"\"mixed'"_s},
        {u"a=b"_s, u"a=b"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withValue(c.stored).readString(u"S"_s, u"V"_s, u"def"_s), c.read) << c.stored.toStdString();
}

// Decimal takes an optional sign and leading zeros. Hexadecimal takes a $ or 0x/0X prefix, may
// follow a minus sign, and fills 32 bits, so $FFFFFFFF gives -1. Quotes are stripped first, so
// "12" gives 12. Anything out of int range, past 32 hex bits, with trailing or inner junk, or
// holding only a sign or prefix gives the default 99.
TEST_F(ProfileRead, IntegersParseLikeStrToIntDef)
{
    const struct {
        QString stored;
        int expected;
    } cases[] = {
        {u"42"_s, 42},
        {u"-42"_s, -42},
        {u"+7"_s, 7},
        {u"007"_s, 7},
        {u"$1F"_s, 31},
        {u"0x1F"_s, 31},
        {u"0X1f"_s, 31},
        {u"-$10"_s, -16},
        {u"$FFFFFFFF"_s, -1},  // hexadecimal may fill all 32 bits
        {u"2147483647"_s, INT_MAX},
        {u"-2147483648"_s, INT_MIN},
        {u"\"12\""_s, 12},
        {u"2147483648"_s, 99},
        {u"-2147483649"_s, 99},
        {u"99999999999999999999"_s, 99},
        {u"$100000000"_s, 99},
        {u"12abc"_s, 99},
        {u"1 2"_s, 99},
        {u"1.5"_s, 99},
        {u"abc"_s, 99},
        {u""_s, 99},
        {u"-"_s, 99},
        {u"$"_s, 99},
        {u"0x"_s, 99},
        {u"$G"_s, 99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withValue(c.stored).readInteger(u"S"_s, u"V"_s, 99), c.expected) << c.stored.toStdString();
}

// Any non-zero integer is true, as -3 shows; a value that is not an integer, such as "true", gives
// whichever default is passed.
TEST_F(ProfileRead, BooleansAreNonZeroIntegers)
{
    const struct {
        QString stored;
        bool withFalseDefault;
        bool withTrueDefault;
    } cases[] = {
        {u"1"_s, true, true},
        {u"0"_s, false, false},
        {u"-3"_s, true, true},
        {u"true"_s, false, true},
    };
    for (const auto &c : cases) {
        const ProfileFile p = withValue(c.stored);
        EXPECT_EQ(p.readBool(u"S"_s, u"V"_s, false), c.withFalseDefault) << c.stored.toStdString();
        EXPECT_EQ(p.readBool(u"S"_s, u"V"_s, true), c.withTrueDefault) << c.stored.toStdString();
    }
}

TEST_F(ProfileRead, SectionKeysComeInFileOrderWithBareLinesAsKeys)
{
    const ProfileFile p = load("[Content_Ravelle]\r\n"
                               "Line one\r\n"
                               "; a comment\r\n"
                               "\r\n"
                               "  Version = 2\r\n"
                               "\xBB\xB6\xD3\xAD \r\n"
                               "[Next]\r\n"
                               "Other=1\r\n");
    // A line without '=' counts as a key under its trimmed text, while comments and blank lines
    // are skipped; the order follows the file.
    EXPECT_EQ(p.sectionKeys(u"content_ravelle"_s), QStringList({u"Line one"_s, u"Version"_s, u"欢迎"_s}));
    EXPECT_EQ(p.sectionKeys(u"Next"_s), QStringList{u"Other"_s});
}

TEST_F(ProfileRead, FirstOfRepeatedKeysWins)
{
    // Keys match without regard to case, so V and v are the same key and the first value, 1, is
    // read.
    const ProfileFile p = load("[S]\r\nV=1\r\nv=2\r\n");
    EXPECT_EQ(p.readInteger(u"S"_s, u"V"_s, 0), 1);
}

TEST_F(ProfileRead, GarbledBytesDoNotBreakReadingOrSaving)
{
    QByteArray garbage("[S]\r\nK=\xFF\x81\r\n");
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) % 256));
    garbage.append("\n[\xFF]\n=\n[\n]\n\x81");
    ProfileFile p = load(garbage);
    EXPECT_EQ(p.readString(u"S"_s, u"K"_s, u""_s), u"\uFFFD\uFFFD"_s);
    // The result is discarded; the call only has to run over the garbage.
    p.sectionKeys(u"S"_s);
    p.writeString(u"S"_s, u"New"_s, u"1"_s);
    EXPECT_TRUE(p.save());
    EXPECT_EQ(ProfileFile(p.path()).readInteger(u"S"_s, u"New"_s, 0), 1);
}

} // namespace
