#include "watch/OutputWatch.h"

#include <cstdlib>

namespace {

// Black: the picture's mean luma is at most a little above black level and
// hardly any sample is lit (a caption, a logo or a dark scene's highlights are).
constexpr int kBlackMean = 28;
constexpr int kLitLuma = 48;
constexpr double kBlackLitShare = 0.005;

// Freeze: a still picture decodes to the same samples give or take a level or
// two; anything moving shifts the mean or a cluster of samples clearly.
constexpr double kChangedMean = 1.0;
constexpr int kChangedSample = 12;
constexpr double kChangedShare = 0.002;

// Black clears once the picture has been good this long.
constexpr qint64 kClearHoldMs = 500;

}  // namespace

bool IsBlackPicture(const LumaPicture &picture)
{
    if (picture.luma.empty())
        return false;
    long long sum = 0;
    std::size_t lit = 0;
    for (std::uint8_t y : picture.luma) {
        sum += y;
        lit += y > kLitLuma ? 1 : 0;
    }
    const double n = double(picture.luma.size());
    return double(sum) / n <= kBlackMean && double(lit) / n <= kBlackLitShare;
}

bool PicturesDiffer(const LumaPicture &a, const LumaPicture &b)
{
    if (a.width != b.width || a.height != b.height || a.luma.size() != b.luma.size() || a.luma.empty())
        return true;
    long long sum = 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.luma.size(); ++i) {
        const int d = std::abs(int(a.luma[i]) - int(b.luma[i]));
        sum += d;
        changed += d > kChangedSample ? 1 : 0;
    }
    const double n = double(a.luma.size());
    return double(sum) / n >= kChangedMean || double(changed) / n >= kChangedShare;
}

OutputWatch::OutputWatch(const WatchSettings &settings) : settings_(settings) {}

void OutputWatch::setSettings(const WatchSettings &settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

WatchSettings OutputWatch::settings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void OutputWatch::fault(Track &t, qint64 at)
{
    if (t.faultStart < 0)
        t.faultStart = at;
    t.goodStart = -1;
}

void OutputWatch::good(Track &t, qint64 at)
{
    t.faultStart = -1;
    if (t.goodStart < 0)
        t.goodStart = at;
}

void OutputWatch::frameShown(qint64 nowMs)
{
    std::lock_guard lock(mutex_);
    ++frames_.sent;
    if (watching_)
        lastFrame_ = nowMs;
}

void OutputWatch::frameDropped()
{
    std::lock_guard lock(mutex_);
    ++frames_.dropped;
}

void OutputWatch::frameRepeated()
{
    std::lock_guard lock(mutex_);
    ++frames_.repeated;
}

OutputWatch::FrameCounts OutputWatch::frameCounts() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

void OutputWatch::pictureSampled(qint64 nowMs, const LumaPicture &picture)
{
    std::lock_guard lock(mutex_);
    if (!watching_)
        return;
    if (IsBlackPicture(picture))
        fault(track(WatchKind::Black), nowMs);
    else
        good(track(WatchKind::Black), nowMs);

    // The picture has stood unchanged since freeze's faultStart; a change starts a new run.
    Track &freeze = track(WatchKind::Freeze);
    if (reference_.luma.empty() || PicturesDiffer(picture, reference_)) {
        reference_ = picture;
        freeze.faultStart = nowMs;
        freeze.goodStart = nowMs;
    }
}

void OutputWatch::soundLevel(qint64 nowMs, double peakDbfs)
{
    std::lock_guard lock(mutex_);
    if (watching_ && peakDbfs >= kSilenceDbfs)
        lastLoud_ = nowMs;
}

void OutputWatch::restart(qint64 nowMs)
{
    for (Track &t : tracks_) {
        t.faultStart = -1;
        t.goodStart = nowMs;
    }
    track(WatchKind::Freeze).faultStart = nowMs;
    lastFrame_ = nowMs;
    lastLoud_ = nowMs;
    reference_ = {};
}

bool OutputWatch::faultEnded(WatchKind kind, const Track &t, qint64 nowMs) const
{
    switch (kind) {
    case WatchKind::Black:
        return t.goodStart >= 0 && nowMs - t.goodStart >= kClearHoldMs;
    case WatchKind::Silence:
        return lastLoud_ > t.raisedFault;
    case WatchKind::Freeze:
        return t.faultStart != t.raisedFault;  // the picture changed
    case WatchKind::Stall:
        return lastFrame_ > t.raisedFault;
    }
    return false;
}

std::vector<OutputWatch::Change> OutputWatch::evaluate(qint64 nowMs, bool watching)
{
    std::lock_guard lock(mutex_);
    std::vector<Change> changes;
    if (!watching) {
        for (WatchKind kind : kAllWatchKinds) {
            Track &t = track(kind);
            if (t.raised)
                changes.push_back({kind, false, t.raisedFault});
            t.raised = false;
        }
        watching_ = false;
        return changes;
    }
    if (!watching_) {
        watching_ = true;
        restart(nowMs);
    }

    // Stall and silence are absences: no frame since the last one, no sound
    // above the floor since the last (on any track; a clip without sound is silent).
    track(WatchKind::Stall).faultStart = lastFrame_;
    track(WatchKind::Silence).faultStart = lastLoud_;

    for (WatchKind kind : kAllWatchKinds) {
        Track &t = track(kind);
        if (!t.raised) {
            if (settings_.enabled(kind) && t.faultStart >= 0 && nowMs - t.faultStart >= settings_.durationMs(kind)) {
                t.raised = true;
                t.raisedFault = t.faultStart;
                ++t.raisedCount;
                changes.push_back({kind, true, t.faultStart});
            }
        } else if (!settings_.enabled(kind) || faultEnded(kind, t, nowMs)) {
            t.raised = false;
            changes.push_back({kind, false, t.raisedFault});
        }
    }
    return changes;
}

bool OutputWatch::standing(WatchKind kind) const
{
    std::lock_guard lock(mutex_);
    return track(kind).raised;
}

qint64 OutputWatch::faultSince(WatchKind kind) const
{
    std::lock_guard lock(mutex_);
    return track(kind).raised ? track(kind).raisedFault : -1;
}

quint64 OutputWatch::raisedCount(WatchKind kind) const
{
    std::lock_guard lock(mutex_);
    return track(kind).raisedCount;
}
