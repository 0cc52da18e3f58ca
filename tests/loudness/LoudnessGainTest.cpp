#include "data/ClipLoudness.h"

#include <gtest/gtest.h>

namespace {

ClipLoudness measured(std::optional<double> integrated, std::optional<double> truePeak)
{
    ClipLoudness c;
    c.measured = true;
    c.integrated = integrated;
    c.truePeak = truePeak;
    return c;
}

TEST(LoudnessGain, BringsTheClipToTheTargetUnderTheCeiling)
{
    struct Case {
        ClipLoudness clip;
        LoudnessSettings settings;
        double db;
        bool held;
    } cases[] = {
        {measured(-14, -14), {-24.0, -2}, -10, false},
        {measured(-34, -34), {-24.0, -2}, 10, false},
        {measured(-24, -10), {-24.0, -2}, 0, false},
        {measured(-23, -23), {-23.0, -2}, 0, false},
        // A quiet clip with loud peaks rises only as far as the ceiling lets it.
        {measured(-34, -6), {-24.0, -2}, 4, true},
        {measured(-30, 0.5), {-24.0, -2}, -2.5, true},
        {measured(-34, -6), {-24.0, -8}, -2, true},
        // No true peak known: the target alone decides.
        {measured(-30, std::nullopt), {-24.0, -2}, 6, false},
        // The volume element stops at +20 dB.
        {measured(-60, -60), {-24.0, -2}, 20, false},
        // No gain: no target, silence or too short, not measured yet.
        {measured(-14, -14), {std::nullopt, -2}, 0, false},
        {measured(std::nullopt, -20), {-24.0, -2}, 0, false},
        {ClipLoudness{}, {-24.0, -2}, 0, false},
    };
    for (const Case &c : cases) {
        const LoudnessGain gain = GainFor(c.clip, c.settings);
        EXPECT_NEAR(gain.db, c.db, 1e-9) << c.clip.integrated.value_or(0) << " " << c.clip.truePeak.value_or(0);
        EXPECT_EQ(gain.heldByCeiling, c.held) << c.clip.integrated.value_or(0) << " " << c.clip.truePeak.value_or(0);
    }
}

}  // namespace
