/*
 * Keeps one channel's overlay schedule for one day of today's year, and converts between editor
 * drafts and stored entries. showDay loads a day's rows from its .osd file. add, replace and
 * remove edit the rows in memory and renumber them, and save writes them out, or deletes the file
 * when no rows are left. Edits to today's shown day are tracked, so saving them, or copying onto
 * today's file, tells the playout that the channel's overlay schedule changed. Copies run through
 * copyRunner_ with progress and report which files were written and which failed.
 */
#include "overlay/OsdDesign.h"

#include "data/ChannelCommands.h"
#include "data/DateTimeText.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleFolderCopy.h"
#include "data/ScheduleTime.h"
#include "data/Station.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kOsdExt = QStringLiteral(".osd");

}  // namespace

OsdEntry MakeOsdEntry(const OsdEntryDraft &draft)
{
    // A picture entry is always stored in time mode. The value is clamped into its mode's range
    // and written to that mode's field, with the other field set to "0". For example, count mode
    // with value 3 gives Seconds "0" and Passes "3".
    const bool count = draft.countMode && !draft.picture;
    OsdEntry entry;
    entry.StartTime = TimeText(draft.start);
    entry.Mode = count ? kOsdCountMode : kOsdTimeMode;
    const int value = count ? std::clamp(draft.value, kOsdMinPasses, kOsdMaxPasses)
                            : std::clamp(draft.value, kOsdMinSeconds, kOsdMaxSeconds);
    entry.Seconds = count ? QStringLiteral("0") : QString::number(value);
    entry.Passes = count ? QString::number(value) : QStringLiteral("0");
    entry.Content = draft.content.trimmed();
    entry.Kind = draft.picture ? QStringLiteral("1") : QStringLiteral("0");
    return entry;
}

OsdEntryReading ReadOsdEntry(const OsdEntry &row, const QTime &now)
{
    OsdEntryReading reading;
    OsdEntryDraft &draft = reading.draft;
    draft.start = QTime::fromString(row.StartTime.trimmed(), QStringLiteral("HH:mm:ss"));
    // An unreadable start time is recorded as a problem and replaced by now, so the editor still
    // opens on a valid time.
    if (!draft.start.isValid()) {
        reading.problems << row.StartTime;
        draft.start = now;
    }
    // Any mode other than time mode reads as count mode, even on a picture row; setDraft opens
    // such a row in time mode.
    draft.countMode = row.Mode != kOsdTimeMode;
    draft.picture = row.Kind == QLatin1String("1");
    draft.content = row.Content;
    bool ok = false;
    const QString &text = draft.countMode ? row.Passes : row.Seconds;
    const int value = text.trimmed().toInt(&ok);
    const int low = draft.countMode ? kOsdMinPasses : kOsdMinSeconds;
    const int high = draft.countMode ? kOsdMaxPasses : kOsdMaxSeconds;
    // A value that is not a number or lies outside its mode's range is recorded as a problem, and
    // the draft keeps its default value.
    if (!ok || value < low || value > high)
        reading.problems << text;
    else
        draft.value = value;
    return reading;
}

OsdDesign::OsdDesign(Station &station, const QDate &today) : station_(station), today_(today) {}

QString OsdDesign::osdDir(int channel) const
{
    // The folder is taken from the path ScheduleFileName gives for 1 January, so it follows that
    // function's layout.
    const QString file = ScheduleFileName(station_, channel, 1, 1, false, kOsdExt, today_);
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

QString OsdDesign::dayFile(int channel, int month, int day) const
{
    return ScheduleFileName(station_, channel, month, day, false, kOsdExt, today_);
}

QString OsdDesign::fileName() const
{
    return dayFile(channel_, month_, day_);
}

bool OsdDesign::showsToday() const
{
    return dateValid_ && month_ == today_.month() && day_ == today_.day();
}

bool OsdDesign::showDay(int channel, int month, int day)
{
    channel_ = channel;
    month_ = month;
    day_ = day;
    QDate date;
    // The position is stored even for an impossible date such as 2-30. The rows then stay empty
    // and dateValid_ is false, so add, save and copies do nothing. 2-29 is valid only in a leap
    // year.
    dateValid_ = ValidDate(today_.year(), month, day, date);
    rows_.clear();
    if (dateValid_)
        LoadOsdSchedule(rows_, fileName());
    // A reload drops unsaved edits, today's too.
    todayEdited_ = false;
    return dateValid_;
}

void OsdDesign::renumber()
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i].Row = int(i);
}

void OsdDesign::touched()
{
    // Only edits to today's shown day mark it for telling the playout.
    if (showsToday())
        todayEdited_ = true;
}

void OsdDesign::add(const OsdEntryDraft &draft)
{
    if (!dateValid_)
        return;
    rows_.push_back(MakeOsdEntry(draft));
    renumber();
    touched();
}

bool OsdDesign::replace(int row, const OsdEntryDraft &draft)
{
    if (row < 0 || row >= int(rows_.size()))
        return false;
    rows_[std::size_t(row)] = MakeOsdEntry(draft);
    renumber();
    touched();
    return true;
}

int OsdDesign::remove(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return -1;
    rows_.erase(rows_.begin() + row);
    renumber();
    touched();
    // Returns the row to select next: the same index, or the new last row. Removing row 4 of 5
    // rows leaves 4 rows and returns 3. The result is -1 once the list is empty.
    return rows_.empty() ? -1 : std::min(row, int(rows_.size()) - 1);
}

bool OsdDesign::save()
{
    // Reset first so that a refusal from an earlier save is never reported again.
    unsavable_.reset();
    if (!dateValid_)
        return false;
    // One row with a character the file cannot hold refuses the whole save; unsavable_ keeps which
    // text and character it was for the caller.
    unsavable_ = FindUnsavableText(rows_);
    if (unsavable_)
        return false;
    const QString file = fileName();
    // An empty list deletes the day's file rather than writing an empty one, and a file that is
    // already missing counts as success.
    const bool ok = rows_.empty() ? (!QFile::exists(file) || QFile::remove(file)) : SaveOsdSchedule(rows_, file);
    if (!ok)
        return false;
    // Only a successful save of edits to today tells the playout; savedToday_ stays set after
    // that.
    if (todayEdited_) {
        tellOverlayScheduleSaved(channel_);
        todayEdited_ = false;
        savedToday_ = true;
    }
    return true;
}

void OsdDesign::noteToday(int channel, const QStringList &written)
{
    // Copying onto the channel's own file for today counts like saving today, matched by exact
    // path.
    if (written.contains(dayFile(channel, today_.month(), today_.day())))
        tellOverlayScheduleSaved(channel);
}

OsdCopyReport OsdDesign::copyDayTo(const QStringList &targets)
{
    OsdCopyReport report;
    const QString source = fileName();
    // The copy source is the file on disk, not the rows in memory, so unsaved edits are not
    // copied.
    if (!dateValid_ || !QFileInfo(source).isFile()) {
        report.sourceMissing = true;
        return report;
    }
    copyRunner_([&](const WorkProgress &progress) {
        for (int i = 0; i < targets.size(); ++i) {
            // The shown day's own file is skipped but still counted in the progress.
            if (targets[i] != source)
                (CopyFileAtomically(source, targets[i]) ? report.written : report.failed) << targets[i];
            progress(i + 1, int(targets.size()));
        }
    });
    noteToday(channel_, report.written);
    return report;
}

OsdCopyReport OsdDesign::copyToDates(const QStringList &dates)
{
    // Only real dates name a target, so no text can lead a copy out of the folder.
    QStringList targets;
    QStringList refused;
    for (const QString &date : dates) {
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            targets << osdDir(channel_) + DateText(day) + kOsdExt;
        else
            refused << date;
    }
    OsdCopyReport report = copyDayTo(targets);
    // Date texts that could not be read are listed as failed after the copy.
    report.failed += refused;
    return report;
}

OsdCopyReport OsdDesign::copyToMonth()
{
    QStringList targets;
    // All 31 day numbers are targeted whatever the month's length, with names from dayFile.
    for (int day = 1; day <= 31; ++day) {
        if (day != day_)
            targets << dayFile(channel_, month_, day);
    }
    return copyDayTo(targets);
}

// Every day number of the other months, the shown day's number included.
OsdCopyReport OsdDesign::copyToAllMonths()
{
    QStringList targets;
    for (int month = 1; month <= 12; ++month) {
        if (month == month_)
            continue;
        for (int day = 1; day <= 31; ++day)
            targets << dayFile(channel_, month, day);
    }
    return copyDayTo(targets);
}

OsdCopyReport OsdDesign::copyToChannel(int target)
{
    OsdCopyReport report;
    // The same channel or one out of range does nothing and returns an empty report.
    if (target == channel_ || target < 0 || target >= int(station_.channels.size()))
        return report;
    const QString from = osdDir(channel_);
    const QString to = osdDir(target);
    ScheduleFolderCopy copy;
    // The whole folder's .osd files are copied, not just the shown day.
    copyRunner_([&](const WorkProgress &progress) { copy = CopyScheduleFolder(from, to, kOsdExt, progress); });
    report.written = copy.written;
    report.failed = copy.failed;
    // Today's file of the target may be gone as well as rewritten.
    tellOverlayScheduleSaved(target);
    return report;
}

void OsdDesign::tellOverlayScheduleSaved(int channel)
{
    if (station_.playout)
        station_.playout->overlayScheduleSaved(channel);
}
