/*
 * Checks how ProfileFile changes and saves an INI file. A file read and saved untouched comes back
 * byte for byte, and saving writes CRLF even for LF input. A changed key keeps its line and
 * spelling, new keys join their section, and new sections go at the end after a blank line. A save
 * or write that cannot be done reports false and leaves the disk as it was. The saved helper
 * saves, then returns the raw bytes now on disk.
 */
#include "platform/ProfileFile.h"

#include "ProfileFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProfileWrite : public ::testing::Test {
protected:
    QString prepare(const QByteArray &bytes) { return files.write(u"p.ini"_s, bytes); }
    static QByteArray saved(const ProfileFile &p)
    {
        // A non-fatal expectation, so the caller still compares whatever bytes are on disk after a
        // failed save.
        EXPECT_TRUE(p.save());
        return ProfileFiles::read(p.path());
    }

    ProfileFiles files;
};

TEST_F(ProfileWrite, UntouchedGbkFileSavesByteForByte)
{
    // A GBK comment, a GBK section name, spaces round '=', a line without '=', a blank line and a
    // padded header must all survive the save unchanged.
    const QByteArray original = "; \xBB\xB6\xD3\xAD\r\n"
                                "[Channel\xD2\xBB]\r\n"
                                "\xC6\xB5\xB5\xC0 = \xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3\xB5\xE7\xCA\xD3\xCC\xA8\xD3\xB2\xC5\xCC"
                                "\xD7\xD4\xB6\xAF\xB2\xA5\xB3\xF6\xCF\xB5\xCD\xB3\xA3\xA1\r\n"
                                "  odd line\t\r\n"
                                "\r\n"
                                "[ Other ]  \r\n";
    const ProfileFile p(prepare(original));
    EXPECT_EQ(saved(p), original);
    EXPECT_EQ(ProfileFile(p.path()).readString(u"channel一"_s, u"频道"_s, {}), u"欢迎使用电视台硬盘自动播出系统！"_s);
}

TEST_F(ProfileWrite, SaveWritesCrLfEvenForLfInput)
{
    ProfileFile p(prepare("[A]\nx=1\n\n[B]\ny=2"));
    p.writeString(u"C"_s, u"z"_s, u"3"_s);
    // The unterminated last line gains a CRLF, and the new section is set off by a blank line.
    EXPECT_EQ(saved(p), QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n"));
}

TEST_F(ProfileWrite, ExistingKeyChangesInPlaceAndNewKeysAndSectionsAppend)
{
    ProfileFile p(prepare("[A]\r\n"
                          "First = 1\r\n"
                          "bare\r\n"
                          "; note on A\r\n"
                          "\r\n"
                          "[B]\r\n"
                          "; only a comment\r\n"));
    p.writeString(u"a"_s, u"FIRST"_s, u"一"_s);
    p.writeInteger(u"A"_s, u"Second"_s, -5);
    p.writeBool(u"B"_s, u"Flag"_s, true);
    p.writeBool(u"New"_s, u"Off"_s, false);

    EXPECT_EQ(p.readString(u"A"_s, u"first"_s, {}), u"一"_s);
    EXPECT_EQ(p.readInteger(u"A"_s, u"second"_s, 0), -5);
    // In A the changed key keeps the file's spelling "First" and loses the spaces round '=', and
    // the new key goes after the last key line, ahead of the trailing comment and blank line. B
    // holds only a comment, so Flag follows it. [New] comes last, after a blank line.
    EXPECT_EQ(saved(p), QByteArray("[A]\r\n"
                                   "First=\xD2\xBB\r\n"
                                   "bare\r\n"
                                   "Second=-5\r\n"
                                   "; note on A\r\n"
                                   "\r\n"
                                   "[B]\r\n"
                                   "; only a comment\r\n"
                                   "Flag=1\r\n"
                                   "\r\n"
                                   "[New]\r\n"
                                   "Off=0\r\n"));
}

TEST_F(ProfileWrite, FirstSaveCreatesTheFile)
{
    ProfileFile p(files.path(u"Mult_Hd.ini"_s));
    p.writeString(u"Common"_s, u"Url"_s, u"x"_s);
    p.writeString(u"Channel0"_s, u"StartUp"_s, u"1"_s);
    EXPECT_EQ(saved(p), QByteArray("[Common]\r\nUrl=x\r\n\r\n[Channel0]\r\nStartUp=1\r\n"));
}

TEST_F(ProfileWrite, ErasedSectionIsGoneAndCanBeWrittenAgain)
{
    ProfileFile p(prepare("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n"));
    // Erasing also removes the section's blank separator, and a later write under the same name
    // appends the section at the end.
    p.eraseSection(u"b"_s);
    EXPECT_FALSE(p.sectionExists(u"B"_s));
    EXPECT_EQ(p.readString(u"B"_s, u"y"_s, u"gone"_s), u"gone"_s);
    EXPECT_TRUE(p.sectionKeys(u"B"_s).isEmpty());

    p.writeString(u"B"_s, u"w"_s, u"4"_s);
    EXPECT_EQ(saved(p), QByteArray("[A]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n\r\n[B]\r\nw=4\r\n"));
}

TEST_F(ProfileWrite, FailedSaveReturnsFalseAndLeavesWhatWasThere)
{
    // The target's folder does not exist.
    ProfileFile orphan(files.path(u"no/such/dir/p.ini"_s));
    orphan.writeString(u"S"_s, u"k"_s, u"v"_s);
    EXPECT_FALSE(orphan.save());
    EXPECT_FALSE(QFileInfo::exists(files.path(u"no"_s)));

    // The target is a folder with something in it.
    const QString folder = files.path(u"taken.ini"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    files.write(u"taken.ini/inside"_s, "keep");
    ProfileFile blocked(folder);
    blocked.writeString(u"S"_s, u"k"_s, u"v"_s);
    EXPECT_FALSE(blocked.save());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ProfileFiles::read(folder + u"/inside"_s), QByteArray("keep"));
    // Only the blocking folder remains in the scratch folder, so the failed save leaves no stray
    // file beside it.
    EXPECT_EQ(QDir(files.path(u"."_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"taken.ini"_s});
}

} // namespace

TEST_F(ProfileWrite, WriteThatWouldNotReadBackIsRefused)
{
    struct Case {
        QString section, key, value;
    };
    // Line breaks in a value, a closing bracket or line break in a section name, and '=', a
    // leading '[' or ';', or a line break in a key would each read back as other sections or keys.
    const Case cases[] = {
        {u"Channel0"_s, u"Title"_s, u"News\r\n[Evil]\r\nAutoRun=1"_s},
        {u"Channel0"_s, u"Title"_s, u"News\nAutoRun=1"_s},
        {u"Channel0"_s, u"Title"_s, u"News\rAutoRun=1"_s},
        {u"Channel0]\r\nAutoRun=1\r\n[X"_s, u"Title"_s, u"News"_s},
        {u"Chan]nel0"_s, u"Title"_s, u"News"_s},
        {u"Channel0"_s, u"Title=AutoRun"_s, u"1"_s},
        {u"Channel0"_s, u"[Evil]"_s, u"1"_s},
        {u"Channel0"_s, u";Title"_s, u"1"_s},
        {u"Channel0"_s, u"Ti\ntle"_s, u"1"_s},
    };
    const QByteArray before = "[Channel0]\r\nTitle=Old\r\n";
    for (const Case &c : cases) {
        ProfileFile p(prepare(before));
        EXPECT_FALSE(p.writeString(c.section, c.key, c.value)) << c.section.toStdString() << c.key.toStdString();
        // A refused write leaves the profile unchanged, so saving reproduces the original bytes.
        EXPECT_EQ(saved(p), before) << c.section.toStdString() << c.key.toStdString();
        const ProfileFile reread(p.path());
        EXPECT_FALSE(reread.sectionExists(u"Evil"_s));
        EXPECT_EQ(reread.readString(u"Channel0"_s, u"AutoRun"_s, u"none"_s), u"none"_s);
    }
    ProfileFile p(prepare(before));
    EXPECT_TRUE(p.writeString(u"Channel0"_s, u"Title"_s, u"a = b ; [c]"_s)) << "'=', ';' and brackets are fine in a value";
    ASSERT_TRUE(p.save());
    EXPECT_EQ(ProfileFile(p.path()).readString(u"Channel0"_s, u"Title"_s, {}), u"a = b ; [c]"_s);
}
