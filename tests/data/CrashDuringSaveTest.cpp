#include "StationFixture.h"

#include "platform/ProfileFile.h"

#include <QProcess>
#include <QThread>

// A station killed while it writes its configuration must leave the previous
// file whole: every channel section present and the search paths complete.
TEST_F(StationFixture, KillDuringSaveLeavesAWholeFile)
{
    writeGbk(paths.configFile(), QStringLiteral("[Common]\r\nChannels=10\r\n"));
    int completeSaves = 0;
    for (int attempt = 0; attempt < 15; ++attempt) {
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_PROGRAM), {paths.programDir, paths.systemDir});
        ASSERT_TRUE(saver.waitForReadyRead(10000));
        QThread::msleep(20 + 7 * attempt);
        saver.kill();
        saver.waitForFinished();

        const QByteArray bytes = readBytes(paths.configFile());
        ASSERT_TRUE(bytes.endsWith("\r\n")) << "attempt " << attempt;
        const ProfileFile ini(paths.configFile());
        EXPECT_EQ(ini.readInteger(QStringLiteral("Common"), QStringLiteral("Channels"), 0), 10);
        const qsizetype shares = ini.sectionKeys(QStringLiteral("Share")).size();
        ASSERT_TRUE(shares == 0 || shares == 200) << "attempt " << attempt << ": " << shares;
        if (shares == 200) {
            ++completeSaves;
            for (int k = 0; k < 10; ++k)
                EXPECT_TRUE(ini.readString(QStringLiteral("Channel%1").arg(k), QStringLiteral("Title"), {})
                                .startsWith(QStringLiteral("频道")));
        }
    }
    EXPECT_GT(completeSaves, 0) << "the saver never finished a save before it was killed";
}
