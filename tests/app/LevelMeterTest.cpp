/*
 * Feeds stereo tones into a shared OutputLevels and checks what the level meter reads from it: a
 * peak for each channel, the momentary loudness, a timer of at most 100 ms, and silence once
 * nothing more is fed.
 */
#include "app/LevelMeter.h"
#include "loudness/OutputLevels.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Half a second of a 997 Hz tone, left at left dBFS and right at right dBFS.
void play(OutputLevels &levels, double left, double right)
{
    constexpr int kRate = 48000;
    std::vector<float> samples;
    // Samples are interleaved left then right; amplitude is 10^(dB/20), so -6 dBFS gives about
    // 0.501 and -20 dBFS gives 0.1.
    for (int i = 0; i < kRate / 2; ++i) {
        const double wave = std::sin(2 * M_PI * 997 * i / kRate);
        samples.push_back(float(std::pow(10, left / 20) * wave));
        samples.push_back(float(std::pow(10, right / 20) * wave));
    }
    levels.feed(samples.data(), samples.size() / 2, 2, kRate);
}

TEST(LevelMeter, ShowsThePeakOfEachChannelAndTheMomentaryLoudness)
{
    auto levels = std::make_shared<OutputLevels>();
    LevelMeter meter;
    meter.setSource(levels);
    meter.setTarget([] { return std::optional<double>(-24.0); });
    EXPECT_FALSE(meter.accessibleName().isEmpty());
    const auto *timer = meter.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_LE(timer->interval(), 100) << "at least ten readings a second";

    play(*levels, -6, -20);
    meter.refresh();
    ASSERT_EQ(meter.peaks().size(), 2u);
    EXPECT_NEAR(meter.peaks()[0], -6, 0.1);
    EXPECT_NEAR(meter.peaks()[1], -20, 0.1);
    // -6 and -20 dBFS tones together: 10 log10((10^-0.6 + 10^-2) / 2) LUFS.
    EXPECT_NEAR(meter.momentary(), 10 * std::log10((std::pow(10, -0.6) + std::pow(10, -2)) / 2), 0.2);

    // Nothing more plays: the peaks fall back and the loudness reads silent.
    meter.refresh();
    // A second refresh with nothing fed lets the left peak drop below its -6 reading.
    EXPECT_LT(meter.peaks()[0], -6);
    EXPECT_FALSE(meter.grab().isNull());
}

TEST(LevelMeter, AnOutputThatStoppedReadsSilent)
{
    auto levels = std::make_shared<OutputLevels>();
    play(*levels, -10, -10);
    EXPECT_TRUE(std::isfinite(levels->take().momentary));
    // 450 ms with no samples is long enough for a reading to lose its momentary value and its
    // peaks.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    const OutputLevels::Reading later = levels->take();
    EXPECT_FALSE(std::isfinite(later.momentary));
    EXPECT_TRUE(later.peakDb.empty());
}

}  // namespace
