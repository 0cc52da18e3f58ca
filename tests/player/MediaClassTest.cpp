/*
 * Checks media classification against the generated fixtures. QueryMediaInfo describes a file, and
 * ClassifyForCard and ClassifyForHd turn it into class numbers; the tests compare them with a
 * fixed table of expected values. It also checks the C-style interface that opens a file, answers
 * keyed questions in a caller's buffer and closes again. SignatureClass is checked on fixtures and
 * on small hand-written files, by file name and by first bytes. Unreadable, empty-named and
 * missing files give -1 or ok false.
 */
#include "MediaFixtures.h"

#include "mevora/Mevora.h"
#include "player/ClipProbe.h"
#include "player/MediaClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// mediaCode is written as one number shifted into bits 8 and up with another in the low byte: (1
// << 8) | 4 is 260, and (207 << 8) | 7 is 52999.
struct ClassCase {
    Media media;
    const char *what;
    int mediaCode;
    int cardClass;
    int hdClass;
    int audioCount;
};

TEST(MediaClass, FixturesClassifyAsTheRulesSay)
{
    const ClassCase cases[] = {
        {Media::Mpeg1, "MPEG-1, one layer 2 track", (1 << 8) | 4, 0, 1, 1},
        {Media::Mpeg1TwoAudio, "MPEG-1, two tracks", (1 << 8) | 4, 1, 1, 2},
        {Media::Mpeg1Mp3, "MPEG-1 with layer 3", (1 << 8) | 2, 2, 1, 1},
        {Media::Mpeg2Pal, "MPEG-2 720x576 layer 2", (2 << 8) | 4, 1, 2, 1},
        {Media::Mpeg2NtscAc3, "MPEG-2 720x480, 6-channel AC3 above 6 MB/s", (2 << 8) | 12, 30, 30, 1},
        {Media::H264Ts, "TS, AVC 1080 with AAC", (207 << 8) | 7, -1, 207, 1},
        {Media::Mpeg4Avi, "XVID in AVI with MP3", (4 << 8) | 2, 11, 4, 1},
        {Media::Wave, "WAV", 1, 7, 10, 1},
    };
    for (const ClassCase &c : cases) {
        const QString file = MediaFixture(c.media);
        ASSERT_FALSE(file.isEmpty()) << c.what;
        const MediaDescription m = QueryMediaInfo(file);
        EXPECT_TRUE(m.ok) << c.what;
        EXPECT_EQ(m.mediaCode(), c.mediaCode) << c.what;
        EXPECT_EQ(m.audioCount, c.audioCount) << c.what;
        // Starts at -1 so the check shows that ClassifyForCard writes the audio count through the
        // pointer.
        int audioCount = -1;
        EXPECT_EQ(ClassifyForCard(file, &audioCount), c.cardClass) << c.what;
        EXPECT_EQ(audioCount, c.audioCount) << c.what;
        EXPECT_EQ(ClassifyForHd(file), c.hdClass) << c.what;
    }
}

TEST(MediaClass, DescriptionCarriesSizeDurationAndRates)
{
    const MediaDescription hd = QueryMediaInfo(MediaFixture(Media::H264Ts));
    EXPECT_EQ(hd.width, 1920);
    EXPECT_EQ(hd.height, 1080);
    EXPECT_NEAR(hd.durationSeconds, 3, 1);  // whole seconds of a 2.98 s video stream
    EXPECT_EQ(hd.samplingRate, 48000);

    const MediaDescription pal = QueryMediaInfo(MediaFixture(Media::Mpeg2Pal));
    EXPECT_DOUBLE_EQ(pal.frameRate, 25.0);
    EXPECT_EQ(pal.audioBitRate, 192000);
}

TEST(MediaClass, UnreadableFilesClassifyAsMinusOne)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.mpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, not a picture in sight\n");
    file.close();
    // A missing file, an empty name, and a text file with an .mpg name must all fail the same way
    // in all three calls.
    for (const QString &name : {dir.filePath(QStringLiteral("missing.mpg")), QString(), text}) {
        EXPECT_FALSE(QueryMediaInfo(name).ok) << name.toStdString();
        EXPECT_EQ(ClassifyForCard(name), -1) << name.toStdString();
        EXPECT_EQ(ClassifyForHd(name), -1) << name.toStdString();
    }
}

TEST(Mevora, AnswersInTheStationsValueForms)
{
    // The buffer is filled with 'x' first, so an answer matches only if GetMediaInfo writes it
    // together with its terminating zero; this holds for the empty answers too.
    auto ask = [](const char *key) {
        char buffer[kMevoraBufferSize];
        std::memset(buffer, 'x', sizeof buffer);
        GetMediaInfo(key, 0, buffer);
        return std::string(buffer);
    };
    // Opening returns 3 for these video files with sound, 2 for the WAV file, and at most 0 for a
    // path that does not exist.
    ASSERT_EQ(OpenMediaInfo(MediaFixture(Media::Mpeg2Pal).toUtf8().constData()), 3);
    EXPECT_EQ(ask("VideoCodec"), "MPEG-2 Video");
    EXPECT_EQ(ask("AudioCodec"), "MPEG-1 Audio layer 2");
    EXPECT_EQ(ask("DurationV"), "00:00:03");
    EXPECT_EQ(ask("FileFormat"), "MPEG-PS");
    EXPECT_EQ(ask("NoSuchKey"), "");
    CloseMediaInfo();
    // Once closed, every question is answered with an empty string.
    EXPECT_EQ(ask("VideoCodec"), "");

    ASSERT_EQ(OpenMediaInfo(MediaFixture(Media::Mpeg2NtscAc3).toUtf8().constData()), 3);
    EXPECT_EQ(ask("AudioCodec"), "AC3");
    EXPECT_EQ(ask("Channels"), "6");
    CloseMediaInfo();
    EXPECT_EQ(OpenMediaInfo(MediaFixture(Media::Wave).toUtf8().constData()), 2);
    CloseMediaInfo();
    EXPECT_LE(OpenMediaInfo("/no/such/file.mpg"), 0);
}

TEST(SignatureClass, RecognisesFilesByNameAndFirstBytes)
{
    QTemporaryDir dir;
    // Pads each written file with zero bytes to 40 bytes, so the files differ only in their name
    // and leading bytes.
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.leftJustified(40, '\0'));
        return path;
    };
    EXPECT_EQ(SignatureClass(MediaFixture(Media::Mpeg1)), -1);  // a pack header, not a sequence header
    EXPECT_EQ(SignatureClass(MediaFixture(Media::Mpeg4Avi)), 2);
    EXPECT_EQ(SignatureClass(MediaFixture(Media::Wave)), 4);
    EXPECT_EQ(SignatureClass(MediaFixture(Media::Corrupt)), 0);
    // A RIFF header with the CDXA form, at the start or 16 bytes in, under a .dat name gives 0.
    EXPECT_EQ(SignatureClass(write("vcd.dat", QByteArray("RIFF\x10\0\0\0CDXAfmt ", 16))), 0);
    EXPECT_EQ(SignatureClass(write("offset.dat", QByteArray(16, 'z') + QByteArray("RIFF\0\0\0\0CDXAfmt ", 16))), 0);
    EXPECT_EQ(SignatureClass(write("wave.bin", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16))), 4);
    EXPECT_EQ(SignatureClass(write("clip.mov", QByteArray("\0\0\0\x10mdat\0\0\0\0\0\0\0r", 16))), 7);
    // The content is only padded text, so the 4 comes from the name, which holds .wav although its
    // last suffix is .bak.
    EXPECT_EQ(SignatureClass(write("named.wav.bak", "nothing")), 4);
    EXPECT_EQ(SignatureClass(dir.filePath(QStringLiteral("missing.mpg"))), -1);
    QFile small(dir.filePath(QStringLiteral("short.mpg")));
    small.open(QIODevice::WriteOnly);
    // Just the four bytes that also open the corrupt fixture, which gives 0; so short a file gives
    // -1 instead.
    small.write(QByteArray::fromHex("000001B3"));
    small.close();
    EXPECT_EQ(SignatureClass(small.fileName()), -1);
}

}  // namespace
