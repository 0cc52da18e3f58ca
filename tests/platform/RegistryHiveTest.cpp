/*
 * Writes values whose key paths, value names and strings carry CR, LF, quotes and brackets, saves
 * them, then loads the hive into a new object to check that every text comes back unchanged and
 * that no injected Evil key appears.
 */
#include "platform/RegistryHive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RegistryHive, LineBreaksQuotesAndBracketsInKeysNamesAndStringsReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"user.hive"_s);
    const QString oddKey = u"Software\\odd]\r\n[Evil]\r\n\"x\"=dword:1"_s;
    const QString plainKey = u"Software\\GNU\\ffdshow"_s;
    RegistryHive hive(file);
    hive.writeString(plainKey, u"a\rb"_s, u"one\r[Evil]\r\"k\"=\"v\""_s);
    hive.writeString(plainKey, u"lines"_s, u"x\r\n[Evil]\r\n\"k\"=dword:00000001"_s);
    hive.writeInteger(oddKey, u"n"_s, 7);
    ASSERT_TRUE(hive.save());

    RegistryHive reread(file);
    ASSERT_TRUE(reread.load());
    // Keys and value names come back in the order they were first written.
    EXPECT_EQ(reread.keys(), (QStringList{plainKey, oddKey}));
    EXPECT_EQ(reread.valueNames(plainKey), (QStringList{u"a\rb"_s, u"lines"_s}));
    EXPECT_EQ(reread.readString(plainKey, u"a\rb"_s), u"one\r[Evil]\r\"k\"=\"v\""_s);
    EXPECT_EQ(reread.readString(plainKey, u"lines"_s), u"x\r\n[Evil]\r\n\"k\"=dword:00000001"_s);
    EXPECT_EQ(reread.readInteger(oddKey, u"n"_s), 7);
    EXPECT_FALSE(reread.hasKey(u"Evil"_s));
}
