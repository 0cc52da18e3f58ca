#pragma once

#include "data/ScheduleFiles.h"
#include "data/ScheduleList.h"
#include "platform/LongWork.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <optional>

struct Station;

// The limits of an overlay schedule entry.
inline constexpr int kOsdMinSeconds = 1;
inline constexpr int kOsdMaxSeconds = 86400;
inline constexpr int kOsdMinPasses = 1;
inline constexpr int kOsdMaxPasses = 100;

// One entry as the entry editor holds it. Count mode is for texts only.
struct OsdEntryDraft {
    QTime start;
    bool countMode = false;
    int value = 30;             // seconds in time mode, passes in count mode
    bool picture = false;
    QString content;            // the text, or the picture file's path
};

// The row the designer shows for a draft.
OsdEntry MakeOsdEntry(const OsdEntryDraft &draft);

// A row read back for editing; `problems` names the columns that did not read
// (a hand-edited file), which keep the editor's defaults.
struct OsdEntryReading {
    OsdEntryDraft draft;
    QStringList problems;
};
OsdEntryReading ReadOsdEntry(const OsdEntry &row, const QTime &now);

// What a copy of overlay schedule files did.
struct OsdCopyReport {
    bool sourceMissing = false;
    QStringList written;
    QStringList failed;
};

// One channel's overlay schedule of one day as the designer edits it:
// loading, adding, editing and deleting entries, saving, and the copies to
// other days and channels. Widget-free; TDesignOsdForm shows it. "Today" is
// the day the designer was opened.
class OsdDesign {
public:
    OsdDesign(Station &station, const QDate &today);
    // How the copies below write their files: here and now unless a window
    // runs them off the interface thread. The station's flags are set here afterwards.
    void setCopyRunner(LongWorkRunner runner) { copyRunner_ = std::move(runner); }

    const QDate &today() const { return today_; }

    // Loads the day of the current year; false (and an empty list) when that day does not exist.
    bool showDay(int channel, int month, int day);
    int channel() const { return channel_; }
    int month() const { return month_; }
    int day() const { return day_; }
    bool dateValid() const { return dateValid_; }
    bool showsToday() const;
    QString fileName() const;
    QString dayFile(int channel, int month, int day) const;

    const OsdSchedule &rows() const { return rows_; }
    void add(const OsdEntryDraft &draft);
    bool replace(int row, const OsdEntryDraft &draft);
    // Removes the row; the row to select after it, or -1 when the list is empty or nothing was removed.
    int remove(int row);

    // Writes the shown day's file, or deletes it when the list is empty. A
    // saved change of today's list makes the channel's engine reload it. A
    // row the file cannot hold refuses the save; unsavable() names it.
    bool save();
    const std::optional<UnsavableText> &unsavable() const { return unsavable_; }
    // A change of today was saved since the designer opened.
    bool savedToday() const { return savedToday_; }

    // Copies of the shown day's saved file; an existing target is overwritten.
    OsdCopyReport copyToDates(const QStringList &dates);  // "yyyy-mm-dd" texts
    OsdCopyReport copyToMonth();
    OsdCopyReport copyToAllMonths();
    // Replaces every overlay schedule of the target channel with this channel's;
    // the other files of its folder stay. The target's engine reloads today's schedule.
    OsdCopyReport copyToChannel(int target);

private:
    QString osdDir(int channel) const;
    void renumber();
    void touched();
    OsdCopyReport copyDayTo(const QStringList &targets);
    void noteToday(int channel, const QStringList &written);
    void tellOverlayScheduleSaved(int channel);

    Station &station_;
    QDate today_;
    int channel_ = 0;
    int month_ = 1;
    int day_ = 1;
    bool dateValid_ = false;
    bool todayEdited_ = false;
    bool savedToday_ = false;
    OsdSchedule rows_;
    std::optional<UnsavableText> unsavable_;
    LongWorkRunner copyRunner_ = RunInPlace;
};
