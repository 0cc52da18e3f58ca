#pragma once

#include "data/ClipRecord.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleList.h"
#include "data/ScheduleTime.h"
#include "platform/LongWork.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

#include <optional>

class Clock;
struct Station;

// What a copy of schedule files did. A copy stops at nothing: every target is
// tried, and the operator learns which files were written and which were not.
struct ScheduleCopyReport {
    bool sourceMissing = false;
    QStringList written;
    QStringList failed;

    bool ok() const { return !sourceMissing && failed.isEmpty(); }
};

// The program schedule of one channel and one day as the designer edits it:
// loading, the insertion and mode rules, protected rows, block delete, saving
// and the copies to other days and channels. Widget-free; TDesignForm shows
// it. "Today" is the day the designer was opened.
//
// While the engine plays today's schedule of the channel, the rows up to and
// including the one on air are protected: they can be neither edited nor
// deleted, and nothing can be inserted before them, so the rows the engine
// has played keep their numbers when it reloads the saved schedule.
class ScheduleDesign {
public:
    ScheduleDesign(Station &station, const Clock &clock);
    // How the copies below write their files: here and now unless a window
    // runs them off the interface thread. The station's flags are set here afterwards.
    void setCopyRunner(LongWorkRunner runner) { copyRunner_ = std::move(runner); }

    const QDate &today() const { return today_; }

    // Loads the day of the current year; false (and an empty list, without
    // the end row) when that day does not exist.
    bool showDay(int channel, int month, int day);
    int channel() const { return channel_; }
    int month() const { return month_; }
    int day() const { return day_; }
    bool dateValid() const { return dateValid_; }
    bool showsToday() const;
    QString fileName() const;
    // The shown day's file exists but could not be read; it is never deleted by a save.
    bool unreadable() const { return unreadable_; }
    // A time that did not read in the last computation (a hand-edited file).
    const std::optional<ScheduleTimeError> &timeError() const { return timeError_; }

    const ProgramSchedule &rows() const { return rows_; }
    int endRow() const { return int(rows_.size()) - 1; }
    // Today's schedule was changed since it was last loaded or saved.
    bool edited() const { return edited_; }
    // An edit of today was saved: the designer closes with OK.
    bool savedToday() const { return savedToday_; }

    // Inserts the clip before row `before`; the row it now has, or -1 when
    // nothing was inserted (no valid day, no such row, a protected row after
    // it, no media file found for the clip, or a name, file or overlay text
    // the schedule file cannot hold).
    int insertClip(const ClipRecord &clip, int before);
    // The text that made the last insertClip or save refuse, with its character; none otherwise.
    const std::optional<UnsavableText> &unsavable() const { return unsavable_; }
    bool isProtected(int row) const;
    // Neither the end row nor protected.
    bool canEdit(int row) const;
    // Timed start at `fixed`, or in sequence; row 0 is always a timed start.
    bool setMode(int row, bool timedStart, const QTime &fixed);
    // Removes the row and the rows of its block; the row to select after it, or -1 when refused.
    int deleteRow(int row);

    // Writes the shown day, or deletes its file when only the end row is left.
    // A saved edit of today tells the engine to reload the channel's schedule.
    // A row the file cannot hold (read from a damaged file) refuses the save.
    bool save();

    // Copies of the shown day's saved file.
    ScheduleCopyReport copyToDates(const QList<QDate> &dates);
    ScheduleCopyReport copyToMonth();
    ScheduleCopyReport copyToAllMonths();
    // Makes every day of the target channel a copy of this channel's days;
    // the other files of its folder stay as they are.
    ScheduleCopyReport copyToChannel(int target);

private:
    QString dayFile(int channel, int month, int day) const;
    QString scheduleDir(int channel) const;
    void compute();
    void markEdited();
    ScheduleCopyReport copyDayTo(const QStringList &targets);
    // A copy that rewrote a channel's file of today makes its engine reload it.
    void noteTodayWritten(int channel, const QStringList &files);
    // Today's schedule of the channel changed on disk: the running channel reads it again.
    void tellScheduleSaved(int channel);

    Station &station_;
    const Clock &clock_;
    QDate today_;
    int channel_ = 0;
    int month_ = 1;
    int day_ = 1;
    bool dateValid_ = false;
    bool unreadable_ = false;
    bool edited_ = false;
    bool savedToday_ = false;
    ProgramSchedule rows_;
    std::optional<ScheduleTimeError> timeError_;
    std::optional<UnsavableText> unsavable_;
    LongWorkRunner copyRunner_ = RunInPlace;
};
