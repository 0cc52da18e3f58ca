#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "platform/GbkText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class ScheduleFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QDateTime saved{QDate(2013, 1, 1), QTime(10, 0, 0)};

    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    ProgramSchedule loadGbk(const QString &text)
    {
        writeBytes(file("day.lst"), unicodeToGbk(text));
        ProgramSchedule list;
        EXPECT_TRUE(LoadProgramSchedule(list, file("day.lst")));
        return list;
    }
};

}  // namespace

TEST_F(ScheduleFiles, LineIsTrimmedAndTheSaveStampDropped)
{
    const ProgramSchedule list = loadGbk(QStringLiteral(
        "  A\t顺播\t00:01:00\t2013-01-01 10:00:00\tD:\\a.mpg\t0\t1500\t2\t  \r\n"));
    ASSERT_EQ(list.size(), 1u);
    const ScheduleEntry &row = list[0];
    EXPECT_EQ(row.Name, QStringLiteral("A"));
    EXPECT_EQ(row.Mode, QStringLiteral("顺播"));
    EXPECT_EQ(row.Duration, QStringLiteral("00:01:00"));
    EXPECT_EQ(row.FixedTime, QString());
    EXPECT_EQ(row.FileName, QStringLiteral("D:\\a.mpg"));
    EXPECT_EQ(row.Offset, QStringLiteral("0"));
    EXPECT_EQ(row.TotalFrame, QStringLiteral("1500"));
    EXPECT_EQ(row.Balance, QStringLiteral("2"));
    EXPECT_EQ(row.ClipOsd, QString());
    EXPECT_EQ(row.StartTime, QStringLiteral("00:00:00"));
    EXPECT_EQ(row.EndTime, QStringLiteral("60")) << "right after reading the end holds the length in seconds";
}

TEST_F(ScheduleFiles, GarbledLinesReadByTheCuttingRules)
{
    const ProgramSchedule list = loadGbk(QStringLiteral(
        "B\t☉定时播出\t00:02:00\t\t/m/b.mpg\t0\t10\t1\tosd\r\n"   // empty fourth field: later fields move forward
        "\r\n   \r\n\t\t\r\n"                                       // blank lines are skipped
        "lonely\r\n"                                                // no TAB at all: every cut keeps its default
        "C\t顺播\t00:00:05\t2013-01-01 10:00:00\t/m/c.mpg\t0\t125\t0\t角标 文字 \r\n"
        "D\t☉定时插播\t00:00:05\t09:00:00\t/m/d.mpg\t0\t125\r\n"));     // short line: the rest is the track
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].FixedTime, QStringLiteral("/m/b.mpg"));
    EXPECT_EQ(list[0].FileName, QStringLiteral("0"));
    EXPECT_EQ(list[0].Offset, QStringLiteral("10"));
    EXPECT_EQ(list[0].TotalFrame, QStringLiteral("1"));
    EXPECT_EQ(list[0].Balance, QStringLiteral("osd"));

    EXPECT_EQ(list[1].Name, QString());
    EXPECT_EQ(list[1].Balance, QStringLiteral("lonely"));
    EXPECT_EQ(list[1].Offset, QStringLiteral("0"));
    EXPECT_EQ(ModeIndex(list[1].Mode), ModeEnd);

    EXPECT_EQ(list[2].ClipOsd, QStringLiteral("角标 文字"));
    EXPECT_EQ(list[3].FixedTime, QStringLiteral("09:00:00"));
    EXPECT_EQ(list[3].TotalFrame, QString());
    EXPECT_EQ(list[3].Balance, QStringLiteral("125"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[std::size_t(i)].Row, i);
}

TEST_F(ScheduleFiles, BytesThatAreNotGbkStillLoad)
{
    writeBytes(file("day.lst"), QByteArray("X\t\xff\xff\t00:00:10\t\xfe\x01\t/a\t0\t1\t2\r\nY\t\xcb\xb3\xb2\xa5\t00:00:10\ts\t/b\t0\t1\t2"));
    ProgramSchedule list;
    ASSERT_TRUE(LoadProgramSchedule(list, file("day.lst")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Mode, QStringLiteral("顺播")) << "a last line without CR LF still reads";
    AppendEndRow(list, false);
    EXPECT_FALSE(ComputeTimes(list).has_value());
}

TEST_F(ScheduleFiles, ProgramScheduleRoundTripsByteForByte)
{
    const QString text = QStringLiteral(
        "新闻联播\t☉定时播出\t00:30:00\t19:00:00\t/媒体/新闻联播.mpg\t0\t45000\t2\t中央台\r\n"
        "天气预报\t顺播\t00:05:00\t2013-01-01 10:00:00\t/媒体/天气.mpg\t0\t7500\t0\t\r\n"
        "广告\t插播\t00:00:30\t2013-01-01 10:00:00\t/媒体/广告.mpg\t20\t750\t1\t\r\n");
    const QByteArray bytes = unicodeToGbk(text);
    ASSERT_FALSE(bytes.contains('?'));
    writeBytes(file("in.lst"), bytes);

    ProgramSchedule list;
    ASSERT_TRUE(LoadProgramSchedule(list, file("in.lst")));
    AppendEndRow(list, false);
    ASSERT_FALSE(ComputeTimes(list).has_value());
    ASSERT_TRUE(SaveProgramSchedule(list, file("out.lst"), saved));
    EXPECT_EQ(readBytes(file("out.lst")), bytes);
}

TEST_F(ScheduleFiles, SaveFillsEveryFieldAndSkipsTheEndRow)
{
    ProgramSchedule list;
    AppendEndRow(list, true);
    ASSERT_TRUE(SaveProgramSchedule(list, file("empty.lst"), saved));
    EXPECT_EQ(readBytes(file("empty.lst")), QByteArray());

    ScheduleEntry row;
    row.Name = QStringLiteral("Tab\tName");
    row.Mode = QStringLiteral("顺播");
    row.Duration = QStringLiteral("00:00:10");
    row.FileName = QStringLiteral("/a.mpg");
    row.TotalFrame = QStringLiteral("250");
    row.Balance = QStringLiteral("2");
    list.insert(list.begin(), row);
    ASSERT_TRUE(SaveProgramSchedule(list, file("one.lst"), saved));
    EXPECT_EQ(readBytes(file("one.lst")), QByteArray("Tab Name\t\xcb\xb3\xb2\xa5\t00:00:10\t2013-01-01 10:00:00\t/a.mpg\t0\t250\t2\t\r\n"));
}

TEST_F(ScheduleFiles, FailedSaveKeepsTheOldFile)
{
    ProgramSchedule list;
    ScheduleEntry row;
    row.Name = QString(4000, QLatin1Char('x'));
    row.Mode = QStringLiteral("顺播");
    list.push_back(row);
    AppendEndRow(list, false);
    writeBytes(file("day.lst"), "old\r\n");

    // The disk fills up in the middle of the save.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = SaveProgramSchedule(list, file("day.lst"), saved);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(file("day.lst")), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"day.lst"}) << "no temporary file is left";
    EXPECT_FALSE(SaveProgramSchedule(list, file("no/such/folder/day.lst"), saved));
}

// A text GBK cannot hold would be written as '?' and the entry fail on air:
// the savers refuse the list and leave the old file, and the finder names
// the row, the text and its character.
TEST_F(ScheduleFiles, SavesRefuseTextsGbkCannotHold)
{
    ProgramSchedule list;
    ScheduleEntry row;
    row.Name = QStringLiteral("新闻");
    row.Mode = QStringLiteral("顺播");
    row.FileName = QStringLiteral("/media/news.mpg");
    list.push_back(row);
    row.FileName = QStringLiteral("/media/한국/news.mpg");
    list.push_back(row);
    AppendEndRow(list, false);
    writeBytes(file("day.lst"), "old\r\n");
    EXPECT_FALSE(SaveProgramSchedule(list, file("day.lst"), saved));
    EXPECT_EQ(readBytes(file("day.lst")), QByteArray("old\r\n"));
    const std::optional<UnsavableText> found = FindUnsavableText(list);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->row, 1);
    EXPECT_EQ(found->text, QStringLiteral("/media/한국/news.mpg"));
    EXPECT_EQ(found->character, QStringLiteral("한"));

    OsdSchedule osd{OsdEntry{0, "09:00:00", kOsdTimeMode, "30", "0", QStringLiteral("Straße"), "0"}};
    writeBytes(file("day.osd"), "old\r\n");
    EXPECT_FALSE(SaveOsdSchedule(osd, file("day.osd")));
    EXPECT_EQ(readBytes(file("day.osd")), QByteArray("old\r\n"));
    EXPECT_EQ(FindUnsavableText(osd)->character, QStringLiteral("ß"));
}

TEST_F(ScheduleFiles, MissingFileReadsAsEmpty)
{
    ProgramSchedule list(3);
    EXPECT_FALSE(LoadProgramSchedule(list, file("none.lst")));
    EXPECT_TRUE(list.empty());
    OsdSchedule osd(2);
    EXPECT_FALSE(LoadOsdSchedule(osd, file("none.osd")));
    EXPECT_TRUE(osd.empty());
}

TEST_F(ScheduleFiles, OverlayLines)
{
    writeBytes(file("day.osd"), unicodeToGbk(QStringLiteral(
                                    "09:00:00\t次数模式\t0\t3\t0\tWelcome\r\n"
                                    "10:00:00\t时间模式\t60\t0\t1\t/pics/a b.bmp\r\n"
                                    "11:00:00\t时间模式\t30\r\n"
                                    "\r\n")));
    OsdSchedule list;
    ASSERT_TRUE(LoadOsdSchedule(list, file("day.osd")));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (OsdEntry{0, "09:00:00", kOsdCountMode, "0", "3", "Welcome", "0"}));
    EXPECT_EQ(list[1], (OsdEntry{1, "10:00:00", kOsdTimeMode, "60", "0", "/pics/a b.bmp", "1"}));
    // A short line keeps the defaults and shows its rest as text, never as a picture.
    EXPECT_EQ(list[2], (OsdEntry{2, "11:00:00", kOsdTimeMode, "0", "0", "30", "0"}));

    list.pop_back();
    ASSERT_TRUE(SaveOsdSchedule(list, file("out.osd")));
    EXPECT_EQ(readBytes(file("out.osd")),
              unicodeToGbk(QStringLiteral("09:00:00\t次数模式\t0\t3\t0\tWelcome\r\n10:00:00\t时间模式\t60\t0\t1\t/pics/a b.bmp\r\n")));
}

TEST(ScheduleFileName, NamesTheChannelsFolderAndDay)
{
    Station station;
    station.paths.programDir = QStringLiteral("/st/");
    station.channels.resize(2);
    station.channels[1].ScheduleDir = QStringLiteral("/st/DB/1/");
    station.channels[1].OsdDir = QStringLiteral("/st/Osd/1/");
    const QDate today(2013, 5, 7);
    EXPECT_EQ(ScheduleFileName(station, 1, 3, 5, false, QStringLiteral(".lst"), today), QStringLiteral("/st/DB/1/2013-03-05.lst"));
    EXPECT_EQ(ScheduleFileName(station, 1, 3, 5, true, QStringLiteral(".LST"), today), QStringLiteral("/st/DB/1/2013-05-07.LST"));
    EXPECT_EQ(ScheduleFileName(station, 1, 12, 31, false, QStringLiteral(".osd"), today), QStringLiteral("/st/Osd/1/2013-12-31.osd"));
    EXPECT_EQ(ScheduleFileName(station, 200, 1, 2, false, QStringLiteral(".lst"), today), QStringLiteral("/st/DB/200/2013-01-02.lst"));
}
