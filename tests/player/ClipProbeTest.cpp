/*
 * Tests ProbeClip and ProbeHdClip on fixture copies made inside a fresh temporary folder, so any
 * thumbnail lands beside the copy and is gone with the folder. Each probe gets a callback that
 * collects warning texts in place of message boxes. The tests check the returned length, the frame
 * count and format code written through the reference arguments, the warnings, and the JPEG that
 * ThumbnailPath names. Corrupt and audio-only files must leave no thumbnail behind.
 */
#include "MediaFixtures.h"

#include "player/ClipProbe.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One row per fixture: the play mode given to ProbeClip, a label for failure output, the
// whole-second length, the frame count (checked to within one) and the format code expected.
struct ProbeCase {
    Media media;
    int playMode;
    const char *what;
    int length;
    int frames;
    int formatCode;
};

// Lengths are whole seconds, cut down: the MPEG fixtures last 2.96 s.
// Frame counts allow a frame either way: containers round the last frame's time.
TEST(ClipProbe, MeasuresLengthFramesAndFormatAndWritesThumbnail)
{
    const ProbeCase cases[] = {
        {Media::Mpeg1, 0, "MPEG-1 on the card", 2, 75, 0},
        {Media::Mpeg2Pal, 0, "MPEG-2 on the card", 2, 75, 1},
        {Media::Mpeg4Avi, 0, "AVI on the card", 3, 75, 2},
        {Media::Mpeg2NtscAc3, 1, "MPEG-2 for HD output", 2, 90, 1},
        {Media::H264Ts, 1, "H.264 for HD output", 3, 75, 1},
    };
    for (const ProbeCase &c : cases) {
        QTemporaryDir dir;
        const QString file = MediaFixtureCopy(c.media, dir);
        // Both outputs start at -7 so that an expected 0 passes only if ProbeClip really writes
        // the value.
        int frames = -7, code = -7;
        std::vector<QString> warnings;
        const int length = ProbeClip(nullptr, file, c.playMode, frames, code, [&](QWidget *, const QString &text) { warnings.push_back(text); });
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_NEAR(frames, c.frames, 1) << c.what;
        EXPECT_EQ(code, c.formatCode) << c.what;
        EXPECT_TRUE(warnings.empty()) << c.what;
        const QImage thumbnail(ThumbnailPath(file));
        ASSERT_FALSE(thumbnail.isNull()) << c.what;
        EXPECT_EQ(thumbnail.size(), QSize(240, 180)) << c.what;
        EXPECT_EQ(QFileInfo(ThumbnailPath(file)).suffix(), QStringLiteral("jpg"));
        // The badge's white frame sits 4 pixels from the top and right edges.
        EXPECT_GT(qGray(thumbnail.pixel(240 - 4 - 1, 4)), 200) << c.what;
        // A second point on the badge's frame, at x 208 (240 - 4 - 28) and y 14, must also be
        // light.
        EXPECT_GT(qGray(thumbnail.pixel(240 - 4 - 28, 4 + 10)), 200) << c.what;
    }
}

TEST(ClipProbe, CorruptFileGivesNoLengthAndNoThumbnail)
{
    // Both play modes probe the same corrupt fixture, each in its own folder, so a thumbnail left
    // by one run cannot show up in the other.
    for (const int playMode : {0, 1}) {
        QTemporaryDir dir;
        const QString file = MediaFixtureCopy(Media::Corrupt, dir);
        int frames = 0, code = 0;
        std::vector<QString> warnings;
        const int length = ProbeClip(nullptr, file, playMode, frames, code, [&](QWidget *, const QString &text) { warnings.push_back(text); });
        EXPECT_LE(length, 0) << playMode;
        EXPECT_EQ(length & 0xFFFF, length < 0 ? length & 0xFFFF : 0);
        EXPECT_FALSE(QFileInfo::exists(ThumbnailPath(file))) << playMode;
        // A negative length is taken as the error code, and the single warning quotes it; a length
        // of 0 brings no check on warnings.
        if (length < 0) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings.front(), QStringLiteral("Connection filtering decoder error, error code: [%1]!").arg(length));
        }
    }
}

TEST(ClipProbe, WaveIsRefusedOnTheCardWithClassFour)
{
    QTemporaryDir dir;
    const QString file = MediaFixtureCopy(Media::Wave, dir);
    QWidget parent;
    int frames = 11, code = 12;
    std::vector<QString> warnings;
    auto warn = [&](QWidget *, const QString &text) { warnings.push_back(text); };
    // The refusal returns 0 and leaves frames and code at their starting 11 and 12, so they are
    // never written on this path.
    EXPECT_EQ(ProbeClip(&parent, file, 0, frames, code, warn), 0);
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(code, 12);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front(), QStringLiteral("Not supported video formats! Error code: [4]!"));

    warnings.clear();
    EXPECT_EQ(ProbeClip(nullptr, file, 0, frames, code, warn), 0);  // no parent: no box
    EXPECT_TRUE(warnings.empty());
}

TEST(ClipProbe, HdProbeOfAudioOnlyFileFailsAtTheVideoPin)
{
    QTemporaryDir dir;
    const QString file = MediaFixtureCopy(Media::Wave, dir);
    // The HD probe returns a structure; for an audio-only file its length field is -8.
    EXPECT_EQ(ProbeHdClip(file).length, -8);
    EXPECT_FALSE(QFileInfo::exists(ThumbnailPath(file)));
}

}  // namespace
