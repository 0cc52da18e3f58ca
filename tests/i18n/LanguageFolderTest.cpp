/*
 * Checks that MakeLanguageFolder fills a program directory's Lang folder from the shipped one.
 * Files the station lacks are copied in, files it already has keep their bytes, and the shipped
 * Lang.ini stays behind. Using one folder as both source and target leaves its files intact.
 */
#include "i18n/LanguageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// A station whose program directory is not the executable's folder still gets
// the language files shipped beside the executable; its own files stay.
TEST(LanguageFolder, ShippedFilesTheStationLacksAreCopiedIn)
{
    QTemporaryDir root;
    const QString shipped = root.filePath(QStringLiteral("bin/"));
    const QString program = root.filePath(QStringLiteral("station/"));
    writeFile(shipped + "Lang/ENGLISH.ini", "[TR6400Form]\r\nSB_Options.Caption=Options\r\n");
    writeFile(shipped + "Lang/FRENCH.ini", "[TR6400Form]\r\n");
    writeFile(shipped + "Lang/Lang.ini", "[Default]\r\nLanguage=FRENCH\r\n");
    writeFile(program + "Lang/FRENCH.ini", "station's own");

    MakeLanguageFolder(program, shipped);

    EXPECT_EQ(readFile(LanguageFilePath(program, QStringLiteral("ENGLISH"))), readFile(shipped + "Lang/ENGLISH.ini"));
    EXPECT_EQ(readFile(program + "Lang/FRENCH.ini"), QByteArray("station's own"));
    EXPECT_FALSE(QFile::exists(program + "Lang/Lang.ini")) << "the choice of language is the station's";

    // Source and target are the same folder here: each shipped file must come through with its
    // bytes, not be truncated by a copy onto itself.
    MakeLanguageFolder(shipped, shipped);
    EXPECT_EQ(readFile(shipped + "Lang/ENGLISH.ini"), QByteArray("[TR6400Form]\r\nSB_Options.Caption=Options\r\n"));
}
