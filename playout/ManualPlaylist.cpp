/*
 * Keeps a channel's manual playlist rows along with a selected index and per-row markers. Every
 * method leaves selected_ either at -1 or on an existing row. mark clears every other row's
 * marker, so a single mark call leaves at most one marked row. rowForStep counts from the marked
 * row, which is how PlayManualEntry walks through the list.
 */
#include "playout/ManualPlaylist.h"

#include <algorithm>
#include <numeric>

void ManualPlaylist::assign(std::vector<ManualEntry> rows)
{
    rows_ = std::move(rows);
    selected_ = -1;
}

int ManualPlaylist::insert(int after, ManualEntry entry)
{
    // An out-of-range after appends: with 3 rows, after 1 inserts at 2, and after 7 inserts at 3.
    const int at = after < 0 || after >= count() ? count() : after + 1;
    entry.Marker = -1;
    rows_.insert(rows_.begin() + at, std::move(entry));
    selected_ = at;
    return at;
}

void ManualPlaylist::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    rows_.erase(rows_.begin() + row);
    // Removing a row above the selection leaves the index on the row that moved up into it.
    if (selected_ >= count())
        selected_ = -1;
}

void ManualPlaylist::swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= count() || b >= count())
        return;
    std::swap(rows_[std::size_t(a)], rows_[std::size_t(b)]);
    selected_ = b;
}

void ManualPlaylist::setPlayMode(int row, int mode)
{
    if (row >= 0 && row < count())
        rows_[std::size_t(row)].PlayMode = mode;
}

void ManualPlaylist::mark(int row, int marker)
{
    // A row outside the list clears every marker.
    for (int r = 0; r < count(); ++r)
        rows_[std::size_t(r)].Marker = r == row ? marker : -1;
}

void ManualPlaylist::clearMarkers()
{
    for (ManualEntry &entry : rows_)
        entry.Marker = -1;
}

int ManualPlaylist::findMarked() const
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [](const ManualEntry &e) { return e.Marker >= 0; });
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

int ManualPlaylist::markedEntryMode() const
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [](const ManualEntry &e) { return e.Marker == 3; });
    return it == rows_.end() ? 0 : it->PlayMode;
}

bool ManualPlaylist::hasEntryStartingWith(const QString &clipName) const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const ManualEntry &e) { return e.ClipName.startsWith(clipName, Qt::CaseInsensitive); });
}

int ManualPlaylist::totalSeconds() const
{
    return std::accumulate(rows_.begin(), rows_.end(), 0, [](int sum, const ManualEntry &e) { return sum + e.Duration; });
}

int ManualPlaylist::rowForStep(int step) const
{
    if (rows_.empty())
        return -1;
    int base = findMarked();
    // A selection at row 0 and no selection both count from row 0.
    if (base == -1)
        base = selected_ > 0 ? selected_ : 0;
    // With 4 rows and row 2 marked, step 1 gives row 3 and step 2 wraps to row 0.
    return (step + base) % count();
}
