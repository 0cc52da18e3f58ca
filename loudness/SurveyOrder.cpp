/*
 * Sorts the clips waiting for measurement by when their files are next due on air. Future air
 * times are first gathered into two soonest-time tables, one keyed by full path and one by bare
 * file name. Each clip then takes its path's time, else its name's time, else the largest qint64,
 * and a stable sort on that key keeps clips with equal keys in their given order.
 */
#include "loudness/SurveyOrder.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

QString nameOf(const QString &file)
{
    // Takes whichever separator comes last, so both '/' and '\\' paths work; with neither,
    // lastIndexOf gives -1 and the whole text is kept.
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return file.mid(cut + 1);
}

// Keeps only the earliest time seen for a key, so a file listed several times counts by its
// soonest airing.
void keepSoonest(QHash<QString, qint64> &times, const QString &key, qint64 at)
{
    auto found = times.find(key);
    if (found == times.end())
        times.insert(key, at);
    else if (at < *found)
        *found = at;
}

}  // namespace

std::vector<WaitingClip> MeasuringOrder(std::vector<WaitingClip> waiting, const std::vector<AirTime> &airTimes, qint64 nowMs)
{
    QHash<QString, qint64> byPath;
    QHash<QString, qint64> byName;
    for (const AirTime &air : airTimes) {
        if (air.atMs < nowMs || air.file.isEmpty())
            continue;
        keepSoonest(byPath, air.file, air.atMs);
        keepSoonest(byName, nameOf(air.file), air.atMs);
    }
    constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    auto dueAt = [&](const WaitingClip &clip) {
        // The path match wins over the name match: a clip "D:\\x.mp4" with no path entry still
        // takes the time of "/a/x.mp4" at 5000 through the name "x.mp4".
        if (const auto at = byPath.constFind(clip.file); at != byPath.constEnd())
            return *at;
        if (const auto at = byName.constFind(nameOf(clip.file)); at != byName.constEnd())
            return *at;
        return kNever;
    };
    std::vector<std::pair<qint64, WaitingClip>> keyed;
    keyed.reserve(waiting.size());
    for (WaitingClip &clip : waiting)
        keyed.emplace_back(dueAt(clip), std::move(clip));
    // A stable sort, so clips not on air, all keyed kNever, stay in the order they were given.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<WaitingClip> ordered;
    ordered.reserve(keyed.size());
    for (auto &entry : keyed)
        ordered.push_back(std::move(entry.second));
    return ordered;
}
