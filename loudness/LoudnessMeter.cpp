/*
 * Wraps libebur128. The constructor creates a state with the modes its Mode needs and assigns a
 * weighting to each channel; add() feeds interleaved float frames and counts them; figures() and
 * momentary() read the results. The library state sits behind State, so the header needs no
 * ebur128 include. When setup fails, state_ stays null: add() does nothing, figures() returns a
 * measured result with no values and momentary() returns minus infinity.
 */
#include "loudness/LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>
#include <limits>

struct LoudnessMeter::State {
    ebur128_state *st;
};

namespace {

// Unweighted becomes EBUR128_UNUSED, so that channel is left out of the loudness sum.
int channelOf(Speaker speaker)
{
    switch (speaker) {
    case Speaker::Left: return EBUR128_LEFT;
    case Speaker::Right: return EBUR128_RIGHT;
    case Speaker::Centre: return EBUR128_CENTER;
    case Speaker::LeftSurround: return EBUR128_LEFT_SURROUND;
    case Speaker::RightSurround: return EBUR128_RIGHT_SURROUND;
    case Speaker::Unweighted: break;
    }
    return EBUR128_UNUSED;
}

// Non-finite values, such as minus infinity for silence, become empty.
std::optional<double> ifFinite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

LoudnessMeter::LoudnessMeter(int channels, int rate, Mode mode, const std::vector<Speaker> &layout)
    : channels_(channels), rate_(rate), mode_(mode)
{
    // Leaves state_ null, so valid() is false.
    if (channels <= 0 || rate <= 0)
        return;
    const int modes = mode == Mode::Programme ? EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK
                                              : EBUR128_MODE_M;
    ebur128_state *st = ebur128_init(unsigned(channels), unsigned(rate), modes);
    if (!st)
        return;
    // Channels beyond a shorter layout keep the library's default assignment; extra layout entries
    // are ignored.
    for (std::size_t c = 0; c < layout.size() && c < std::size_t(channels); ++c)
        ebur128_set_channel(st, unsigned(c), channelOf(layout[c]));
    // State is allocated only once init has succeeded, so the destructor can trust a non-null
    // state_ to hold a live st.
    state_ = new State{st};
}

LoudnessMeter::~LoudnessMeter()
{
    if (state_)
        ebur128_destroy(&state_->st);
    delete state_;
}

void LoudnessMeter::add(const float *interleaved, std::size_t frames)
{
    if (!state_ || frames == 0)
        return;
    ebur128_add_frames_float(state_->st, interleaved, frames);
    frames_ += frames;
}

ClipLoudness LoudnessMeter::figures() const
{
    ClipLoudness result;
    result.measured = true;
    if (!state_ || mode_ != Mode::Programme)
        return result;
    double value = 0;
    if (ebur128_loudness_global(state_->st, &value) == EBUR128_SUCCESS)
        result.integrated = ifFinite(value);
    // The range is reported only alongside an integrated loudness.
    if (ebur128_loudness_range(state_->st, &value) == EBUR128_SUCCESS && result.integrated)
        result.range = ifFinite(value);
    double peak = 0;
    // The true peak is the largest linear peak over all channels.
    for (int c = 0; c < channels_; ++c) {
        if (ebur128_true_peak(state_->st, unsigned(c), &value) == EBUR128_SUCCESS)
            peak = std::max(peak, value);
    }
    // A linear peak of 0.5 gives 20·log10(0.5) ≈ −6.02 dBTP; a peak of 0 gives minus infinity,
    // which ifFinite turns into empty.
    if (frames_ > 0)
        result.truePeak = ifFinite(20.0 * std::log10(peak));
    return result;
}

double LoudnessMeter::momentary() const
{
    double value = -std::numeric_limits<double>::infinity();
    // A failed query leaves minus infinity, the same value as silence.
    if (state_ && ebur128_loudness_momentary(state_->st, &value) != EBUR128_SUCCESS)
        value = -std::numeric_limits<double>::infinity();
    return value;
}
