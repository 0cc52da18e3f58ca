#include "LoudnessFixtures.h"
#include "loudness/MeasureClip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>

namespace {

struct Expected {
    LoudClip clip;
    std::optional<double> integrated;  // LUFS
    double tolerance;
    int notes;
    const char *name;
};

class MeasureClipCase : public ::testing::TestWithParam<Expected> {};

TEST_P(MeasureClipCase, GivesTheFiguresOfItsAudio)
{
    const Expected &e = GetParam();
    const QString file = LoudFixture(e.clip);
    ASSERT_FALSE(file.isEmpty());
    const std::optional<ClipLoudness> measured = MeasureClip(file);
    ASSERT_TRUE(measured.has_value());
    EXPECT_TRUE(measured->measured);
    EXPECT_EQ(measured->notes, e.notes);
    ASSERT_EQ(measured->integrated.has_value(), e.integrated.has_value());
    if (e.integrated) {
        EXPECT_NEAR(*measured->integrated, *e.integrated, e.tolerance);
        ASSERT_TRUE(measured->truePeak.has_value());
        ASSERT_TRUE(measured->range.has_value());
        EXPECT_LT(*measured->range, 1.0);  // a steady tone
    }
}

// A tone's loudness in LUFS is its level in dBFS (the first case of EBU Tech 3341).
INSTANTIATE_TEST_SUITE_P(
    Clips, MeasureClipCase,
    ::testing::Values(Expected{LoudClip::Tone23Wave, -23.0, 0.1, 0, "Tone23"},
                      Expected{LoudClip::Sd14, -14.0, 0.3, 0, "Sd14"},
                      Expected{LoudClip::Sd24, -24.0, 0.3, 0, "Sd24"},
                      Expected{LoudClip::Sd34, -34.0, 0.3, 0, "Sd34"},
                      // A -30 dBFS tone in six channels: the surrounds weigh 1.41, the LFE nothing (two
                      // front channels of it make -30 LUFS).
                      Expected{LoudClip::Ac3SixChannels, -30.0 + 10 * std::log10((3 + 2 * 1.41) / 2), 0.5, 0, "SixChannels"},
                      Expected{LoudClip::TwoTracks, -20.0, 0.3, ClipLoudness::FirstTrackOnly, "TwoTracks"},
                      Expected{LoudClip::SdNoAudio, std::nullopt, 0, ClipLoudness::NoAudio, "NoAudio"},
                      Expected{LoudClip::SdSilent, std::nullopt, 0, ClipLoudness::Silent, "Silent"},
                      Expected{LoudClip::ToneShort, std::nullopt, 0, ClipLoudness::TooShort, "Short"},
                      Expected{LoudClip::NotMedia, std::nullopt, 0, ClipLoudness::Undecodable, "NotMedia"}),
    [](const ::testing::TestParamInfo<Expected> &p) { return std::string(p.param.name); });

TEST(MeasureClip, GivesTheTruePeakOfATone)
{
    const std::optional<ClipLoudness> measured = MeasureClip(LoudFixture(LoudClip::Tone23Wave));
    ASSERT_TRUE(measured && measured->truePeak);
    EXPECT_NEAR(*measured->truePeak, -23.0, 0.2);
}

TEST(MeasureClip, KeepsTheTruePeakOfAClipTooShortForLoudness)
{
    const std::optional<ClipLoudness> measured = MeasureClip(LoudFixture(LoudClip::ToneShort));
    ASSERT_TRUE(measured && measured->truePeak);
    EXPECT_NEAR(*measured->truePeak, -20.0, 0.3);
}

TEST(MeasureClip, SilenceHasNeitherLoudnessNorPeak)
{
    const std::optional<ClipLoudness> measured = MeasureClip(LoudFixture(LoudClip::SdSilent));
    ASSERT_TRUE(measured);
    EXPECT_FALSE(measured->truePeak);
    EXPECT_FALSE(measured->range);
}

// The decoders met here recover from damaged data by themselves: what fails a
// run part-way is the disk or the share under the file, so the run's end is given.
TEST(MeasureClip, ARunFailingPartWayKeepsWhatWasMeasured)
{
    ClipLoudness figures;
    figures.integrated = -20.0;
    figures.range = 0.5;
    figures.truePeak = -19.8;
    const ClipLoudness partial = ConcludeMeasurement(figures, {true, true, 1, 48000 * 5, 48000});
    EXPECT_EQ(partial.notes, ClipLoudness::Partial);
    EXPECT_EQ(partial.integrated, figures.integrated);
    EXPECT_EQ(partial.truePeak, figures.truePeak);

    const ClipLoudness nothing = ConcludeMeasurement({}, {true, true, 1, 0, 48000});
    EXPECT_TRUE(nothing.measured);
    EXPECT_EQ(nothing.notes, ClipLoudness::Undecodable);

    // Cut off within the first 400 ms: too short rather than silent.
    ClipLoudness peakOnly;
    peakOnly.truePeak = -3.0;
    EXPECT_EQ(ConcludeMeasurement(peakOnly, {true, true, 2, 4800, 48000}).notes,
              ClipLoudness::Partial | ClipLoudness::TooShort | ClipLoudness::FirstTrackOnly);
}

TEST(MeasureClip, NothingForAMissingFileOrACancelledMeasurement)
{
    QTemporaryDir dir;
    EXPECT_FALSE(MeasureClip(dir.filePath(QStringLiteral("gone.mpg"))));
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(MeasureClip(LoudFixture(LoudClip::Sd24), &cancel));
}

}  // namespace
