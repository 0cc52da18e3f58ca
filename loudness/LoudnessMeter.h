#pragma once

#include "data/ClipLoudness.h"

#include <cstddef>
#include <memory>
#include <vector>

// Where one channel of interleaved audio sits, as BS.1770 weighs it.
enum class Speaker { Left, Right, Centre, LeftSurround, RightSurround, Unweighted };

// BS.1770 measurement of interleaved float audio, fed block by block. One
// thread at a time.
class LoudnessMeter {
public:
    enum class Mode {
        Programme,  // integrated loudness, loudness range and true peak of everything fed
        Momentary,  // momentary loudness (last 400 ms) only, for level meters
    };

    // layout: one speaker per channel; empty for the usual order
    // (left, right, centre, LFE, left surround, right surround).
    LoudnessMeter(int channels, int rate, Mode mode, const std::vector<Speaker> &layout = {});
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    // False when the meter could not be set up (no channels, no rate).
    bool valid() const { return state_ != nullptr; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    void add(const float *interleaved, std::size_t frames);
    std::size_t frames() const { return frames_; }

    // Programme mode: the figures of everything fed so far (measured, no notes).
    ClipLoudness figures() const;
    // Momentary loudness in LUFS; minus infinity in silence or before 400 ms.
    double momentary() const;

private:
    struct State;
    State *state_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    Mode mode_;
    std::size_t frames_ = 0;
};
