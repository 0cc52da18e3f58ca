/*
 * Samples the colour at the middle of a screen and turns the samples into runs of one colour each,
 * which give the order of colours seen and a timeline for failure messages.
 */
#include "ScreenFilm.h"

#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QScreen>

ScreenFilm::Seen ScreenFilm::classify(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    // Each colour needs its own channel high and the other two low; green's bounds are looser,
    // above 90 with the others under 70.
    if (r > 160 && g < 90 && b < 90)
        return Seen::Red;
    if (b > 160 && r < 90 && g < 90)
        return Seen::Blue;
    if (g > 90 && r < 70 && b < 70)
        return Seen::Green;
    return Seen::Neither;
}

const char *ScreenFilm::name(Seen seen)
{
    switch (seen) {
    case Seen::Red:
        return "red";
    case Seen::Blue:
        return "blue";
    case Seen::Green:
        return "green";
    case Seen::Neither:
        break;
    }
    return "neither";
}

std::string ScreenFilm::describe(const std::vector<Seen> &seen)
{
    std::string text;
    for (Seen s : seen)
        text += std::string(name(s)) + " ";
    return text;
}

void ScreenFilm::sample()
{
    const QRect g = screen_->geometry();
    // Grabs a 2x2 area at the screen's centre and reads its top-left pixel; a failed grab counts
    // as neither.
    const QImage shot = screen_->grabWindow(0, g.width() / 2, g.height() / 2, 2, 2).toImage();
    samples_.push_back({QDateTime::currentMSecsSinceEpoch(), shot.isNull() ? Seen::Neither : classify(shot.pixel(0, 0))});
}

std::vector<ScreenFilm::Run> ScreenFilm::runs() const
{
    std::vector<Run> out;
    for (const Sample &s : samples_) {
        // Leading samples that saw no colour are dropped; later neither samples still form runs.
        if (out.empty() && s.seen == Seen::Neither)
            continue;
        if (!out.empty() && out.back().seen == s.seen) {
            out.back().toMs = s.atMs;
            continue;
        }
        // The run being closed ends at this sample's time, so red at 0 and 40 then blue at 80
        // gives red 0 to 80 and blue 80 to 80.
        if (!out.empty())
            out.back().toMs = s.atMs;
        out.push_back({s.seen, s.atMs, s.atMs});
    }
    return out;
}

std::vector<ScreenFilm::Seen> ScreenFilm::sequence() const
{
    std::vector<Seen> out;
    for (const Run &run : runs())
        out.push_back(run.seen);
    return out;
}

std::string ScreenFilm::timeline() const
{
    std::string text = "\n";
    for (const Run &run : runs())
        text += std::string(name(run.seen)) + " " + std::to_string(run.length()) + " ms\n";
    return text;
}
