/*
 * Keeps measurements in two hashes, one keyed by full path and one by file name alone, plus a
 * vector of per-channel settings, all behind one mutex. gainFor() looks up both the measurement
 * and the settings under a single lock, so a player gets a matching pair while the interface
 * thread is writing.
 */
#include "loudness/LoudnessTable.h"

namespace {

// Takes the part after the last '/' or '\\'. For "D:\\music/x.wav", cut is 8 and the name is
// "x.wav"; with no separator, cut is −1 and the whole string is returned.
QString nameOf(const QString &file)
{
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return file.mid(cut + 1);
}

}  // namespace

void LoudnessTable::set(const QString &file, const ClipLoudness &loudness)
{
    std::lock_guard lock(mutex_);
    byPath_.insert(file, loudness);
    // Two files with the same name share one byName_ entry, and the later one wins; lookup by path
    // stays exact.
    byName_.insert(nameOf(file), loudness);
}

std::optional<ClipLoudness> LoudnessTable::findLocked(const QString &file) const
{
    // The exact path is tried first, then the name alone.
    if (const auto at = byPath_.constFind(file); at != byPath_.constEnd())
        return *at;
    if (const auto at = byName_.constFind(nameOf(file)); at != byName_.constEnd())
        return *at;
    return std::nullopt;
}

std::optional<ClipLoudness> LoudnessTable::find(const QString &file) const
{
    std::lock_guard lock(mutex_);
    return findLocked(file);
}

void LoudnessTable::setSettings(int channel, const LoudnessSettings &settings)
{
    // Negative channels are ignored.
    if (channel < 0)
        return;
    std::lock_guard lock(mutex_);
    // Growing fills the skipped channels with default settings.
    if (settings_.size() <= std::size_t(channel))
        settings_.resize(std::size_t(channel) + 1);
    settings_[std::size_t(channel)] = settings;
}

LoudnessSettings LoudnessTable::settings(int channel) const
{
    std::lock_guard lock(mutex_);
    // Channels that were never set read as default settings.
    return channel >= 0 && std::size_t(channel) < settings_.size() ? settings_[std::size_t(channel)] : LoudnessSettings{};
}

LoudnessGain LoudnessTable::gainFor(int channel, const QString &file) const
{
    std::lock_guard lock(mutex_);
    // Uses findLocked because mutex_ is already held; calling find() would lock the non-recursive
    // mutex twice.
    const std::optional<ClipLoudness> loudness = findLocked(file);
    // An unmeasured file gets a default gain.
    if (!loudness)
        return {};
    const LoudnessSettings settings =
        channel >= 0 && std::size_t(channel) < settings_.size() ? settings_[std::size_t(channel)] : LoudnessSettings{};
    return GainFor(*loudness, settings);
}
