#pragma once

#include <QRgb>

#include <string>
#include <vector>

class QScreen;

// Films the middle of a monitor on which clips of plain colours play: each
// sample is red, blue, green or neither.
class ScreenFilm {
public:
    enum class Seen { Neither, Red, Blue, Green };
    struct Sample {
        qint64 atMs;  // wall clock, taken after the grab
        Seen seen;
    };
    // A stretch of samples that saw the same thing.
    struct Run {
        Seen seen;
        qint64 fromMs;  // first sample
        qint64 toMs;    // first sample of the next run (or the last sample)
        qint64 length() const { return toMs - fromMs; }
    };

    explicit ScreenFilm(QScreen *screen) : screen_(screen) {}

    void sample();
    const std::vector<Sample> &samples() const { return samples_; }
    // The runs from the first sample that saw a colour on.
    std::vector<Run> runs() const;
    // What the runs saw, in order.
    std::vector<Seen> sequence() const;
    // The runs with their lengths, for a failure's message.
    std::string timeline() const;

    static Seen classify(QRgb pixel);
    static const char *name(Seen seen);
    static std::string describe(const std::vector<Seen> &seen);

private:
    QScreen *screen_;
    std::vector<Sample> samples_;
};
