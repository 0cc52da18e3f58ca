/*
 * Tests RegistryHive, a file-backed store of keys holding named integer and string values, and
 * WriteDecoderPresets, which fills such a store for the program. A hive is written, saved, and
 * then read back through a second object that loads the same path, so every check passes through
 * the file. Lookups ignore the case of key and value names, and they ignore a trailing backslash
 * on the key. Value names come back in the order they were written. The whitelist tests show that
 * running the presets again keeps values already in the store and puts the program's name in front
 * only once.
 */
#include "platform/RegistryHive.h"
#include "player/DecoderPresets.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The key path that several checks below read.
const QString kFfdshow = QStringLiteral("Software\\GNU\\ffdshow");

TEST(RegistryHive, KeepsNumbersAndStringsAcrossSaveAndLoad)
{
    QTemporaryDir dir;
    // The "sub" folder does not exist yet, and load on a missing file still succeeds; the save
    // that follows is expected to succeed as well.
    const QString path = dir.filePath(QStringLiteral("sub/registry.hive"));
    RegistryHive hive(path);
    ASSERT_TRUE(hive.load());
    // Written with a trailing backslash and read back below in other letter case, under the same
    // key.
    hive.writeInteger(QStringLiteral("Software\\A\\"), QStringLiteral("minus"), -1);
    hive.writeString(QStringLiteral("Software\\A"), QStringLiteral("text"), QStringLiteral("say \"hi\" \\ 中文"));
    hive.writeInteger(QStringLiteral("Software\\A"), QStringLiteral("Big"), 129020);
    ASSERT_TRUE(hive.save());

    RegistryHive again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.readInteger(QStringLiteral("software\\a"), QStringLiteral("MINUS")), -1);
    EXPECT_EQ(again.readString(QStringLiteral("Software\\A"), QStringLiteral("text")), QStringLiteral("say \"hi\" \\ 中文"));
    // Names keep the order and the case they were written in; they are not sorted.
    EXPECT_EQ(again.valueNames(QStringLiteral("Software\\A")), (QStringList{"minus", "text", "Big"}));
    // readString returns an optional, and an integer value does not come back as a string.
    EXPECT_FALSE(again.readString(QStringLiteral("Software\\A"), QStringLiteral("minus")).has_value());
    EXPECT_FALSE(again.hasKey(QStringLiteral("Software\\B")));
}

TEST(RegistryHive, UnreadableFileLoadsAsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.hive"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // All permission bits are cleared. A process that can still open the file, such as one running
    // as root, skips the test, because load would not fail there.
    file.setPermissions(QFileDevice::Permissions());
    RegistryHive hive(path);
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(hive.load());
}

TEST(DecoderPresets, FreshProfileGetsAllTenKeysFilled)
{
    QTemporaryDir dir;
    RegistryHive hive(dir.filePath(QStringLiteral("registry.hive")));
    // The hive is never loaded, so this is the case of a profile with no earlier values.
    WriteDecoderPresets(hive, QStringLiteral("ravelle"));

    struct Key {
        const char *path;
        int values;
    } keys[] = {
        {"SOFTWARE\\Moonlight Cordless\\MPEG2 Demultiplexer", 2},
        {"Software\\GNU\\ffdshow", 28},
        {"Software\\GNU\\ffdshow_audio", 16},
        {"Software\\GNU\\ffdshow_audio\\default", 5},
        {"Software\\GNU\\ffdshow_audio_raw", 3},
        {"Software\\GNU\\ffdshow_audio_raw\\default", 7},
        {"Software\\AC3Filter\\preset\\Default", 22},
        {"Software\\LAV\\Splitter\\Formats", 132},
        {"Software\\LAV\\Video\\Formats", 46},
    };
    // Each key must hold exactly the given number of values, no more and no fewer.
    for (const Key &k : keys)
        EXPECT_EQ(hive.valueNames(QString::fromLatin1(k.path)).size(), k.values) << k.path;
    EXPECT_EQ(hive.keys().size(), 9);  // key 7 is key 3 written again

    EXPECT_EQ(hive.readInteger(kFfdshow, QStringLiteral("mpg2")), 5);
    EXPECT_EQ(hive.readInteger(QStringLiteral("Software\\GNU\\ffdshow_audio"), QStringLiteral("aac")), 8);
    EXPECT_EQ(hive.readInteger(QStringLiteral("Software\\GNU\\ffdshow_audio\\default"), QStringLiteral("resampleIfCond")), -1);
    EXPECT_EQ(hive.readString(QStringLiteral("Software\\AC3Filter\\preset\\Default"), QStringLiteral("eq_gain_1")),
              QStringLiteral("1.04713"));
    EXPECT_EQ(hive.readInteger(QStringLiteral("Software\\LAV\\Splitter\\Formats"), QStringLiteral("hls,applehttp")), 1);
    EXPECT_EQ(hive.readInteger(QStringLiteral("Software\\LAV\\Video\\Formats"), QStringLiteral("v210/v410")), 1);
    const QStringList ac3 = hive.valueNames(QStringLiteral("Software\\AC3Filter\\preset\\Default"));
    // time_shift must directly follow expand_stereo, and eq_gain_9 must come last, so the preset's
    // write order is kept in the key.
    EXPECT_EQ(ac3.indexOf(QStringLiteral("time_shift")), ac3.indexOf(QStringLiteral("expand_stereo")) + 1);
    EXPECT_EQ(ac3.last(), QStringLiteral("eq_gain_9"));
    // On a fresh profile the whitelist holds only the program's name followed by a semicolon.
    EXPECT_EQ(hive.readString(kFfdshow, QStringLiteral("whitelist")), QStringLiteral("ravelle;"));
}

TEST(DecoderPresets, WhitelistGetsTheProgramOnceInFront)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.hive"));
    {
        // Seeds a whitelist that already lists two other programs, saved before the presets are
        // ever written.
        RegistryHive hive(path);
        hive.writeString(kFfdshow, QStringLiteral("whitelist"), QStringLiteral("a.exe;b.exe"));
        hive.save();
    }
    // Two runs: the second finds the name already in front and must not add it again, so the
    // result is "ravelle;a.exe;b.exe" and not two copies of the name.
    for (int run = 0; run < 2; ++run) {
        RegistryHive hive(path);
        ASSERT_TRUE(hive.load());
        WriteDecoderPresets(hive, QStringLiteral("ravelle"));
        ASSERT_TRUE(hive.save());
    }
    RegistryHive hive(path);
    ASSERT_TRUE(hive.load());
    EXPECT_EQ(hive.readString(kFfdshow, QStringLiteral("whitelist")), QStringLiteral("ravelle;a.exe;b.exe"));
    // This key had no earlier whitelist, so it gets the name alone.
    EXPECT_EQ(hive.readString(QStringLiteral("Software\\GNU\\ffdshow_audio_raw"), QStringLiteral("whitelist")),
              QStringLiteral("ravelle;"));
}

}  // namespace
