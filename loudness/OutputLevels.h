#pragma once

#include "loudness/LoudnessMeter.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// The level of what a channel's output plays, for its meters: fed by the
// output's streaming threads, read by the interface thread.
class OutputLevels {
public:
    // Streaming threads: interleaved float samples as they go to the output.
    void feed(const float *samples, std::size_t frames, int channels, int rate);

    struct Reading {
        std::vector<double> peakDb;  // per channel, since the last reading; empty when nothing played
        double momentary;            // LUFS over the last 400 ms; minus infinity in silence or when nothing plays
    };
    Reading take();

private:
    std::mutex mutex_;
    std::unique_ptr<LoudnessMeter> meter_;
    std::vector<float> peaks_;
    std::chrono::steady_clock::time_point lastFeed_{};
};
