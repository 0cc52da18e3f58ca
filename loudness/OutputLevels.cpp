/*
 * Keeps the live level of a channel's output: feed, on streaming threads, accumulates per-channel
 * peaks and passes the block to a momentary loudness meter, and take, on the interface thread,
 * turns the peaks into decibels, clears them and reads the meter. Both work under one mutex, and
 * the meter is rebuilt whenever the channel count or rate of the stream changes.
 */
#include "loudness/OutputLevels.h"

#include <cmath>
#include <limits>

void OutputLevels::feed(const float *samples, std::size_t frames, int channels, int rate)
{
    if (channels <= 0 || rate <= 0)
        return;
    std::lock_guard lock(mutex_);
    // A change of channel count or rate starts a new meter and new peaks, because the old meter's
    // history and peak slots no longer match the samples.
    if (!meter_ || meter_->channels() != channels || meter_->rate() != rate) {
        meter_ = std::make_unique<LoudnessMeter>(channels, rate, LoudnessMeter::Mode::Momentary);
        peaks_.assign(std::size_t(channels), 0.0f);
    }
    for (std::size_t i = 0; i < frames * std::size_t(channels); ++i) {
        // The samples are interleaved, so sample i belongs to channel i % channels.
        float &peak = peaks_[i % std::size_t(channels)];
        peak = std::max(peak, std::fabs(samples[i]));
    }
    meter_->add(samples, frames);
    lastFeed_ = std::chrono::steady_clock::now();
}

OutputLevels::Reading OutputLevels::take()
{
    constexpr double kNothing = -std::numeric_limits<double>::infinity();
    std::lock_guard lock(mutex_);
    Reading reading{{}, kNothing};
    // An output that stopped playing reads as silent, not as its last block.
    if (!meter_ || std::chrono::steady_clock::now() - lastFeed_ > std::chrono::milliseconds(400))
        return reading;
    for (float &peak : peaks_) {
        // A peak of 0.5 gives 20·log10(0.5), about -6.02 dB; a channel that stayed at zero reads
        // minus infinity.
        reading.peakDb.push_back(peak > 0 ? 20.0 * std::log10(double(peak)) : kNothing);
        peak = 0;
    }
    reading.momentary = meter_->momentary();
    return reading;
}
