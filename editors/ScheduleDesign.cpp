/*
 * Edits one channel's schedule for one day of the current year. showDay loads that day's .lst file
 * into rows_ and appends the end row, and every edit reruns ComputeTimes. When the shown day is
 * today, rows up to the running channel's current entry are protected. Edits there set edited_, so
 * a successful save tells the playout. The copy methods write the shown day's file bytes to other
 * dates, months or another channel's folder through copyRunner_, and collect the written and
 * failed targets. today_ is taken once, from the clock at construction.
 */
#include "editors/ScheduleDesign.h"

#include "data/ChannelCommands.h"
#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleFolderCopy.h"
#include "data/Station.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The mode a new row takes from the row before it.
QString insertedMode(const ProgramSchedule &rows, int before)
{
    // The first row always gets a timed start. After an insert, follow or timed insert the new row
    // follows; after any other mode it runs in sequence.
    if (before == 0)
        return ScheduleModeWords()[ModeTimedStart];
    switch (ModeIndex(rows[std::size_t(before - 1)].Mode)) {
    case ModeInsert:
    case ModeFollow:
    case ModeTimedInsert:
        return ScheduleModeWords()[ModeFollow];
    default:
        return ScheduleModeWords()[ModeSequence];
    }
}

// Mode indexes at which a block delete stops, by the mode of the deleted row.
std::set<int> deleteStopSet(int mode)
{
    switch (mode) {
    case ModeTimedStart: return {ModeTimedStart, ModeTimedInsert};
    case ModeTimedInsert:
    case ModeSequence:
    case ModeInsert: return {ModeTimedStart, ModeTimedInsert, ModeSequence, ModeInsert};
    case ModeFollow: return {ModeTimedStart, ModeTimedInsert, ModeSequence, ModeInsert, ModeFollow};
    // With an empty set, nothing stops the delete before the end row.
    default: return {};
    }
}

bool readFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // A read error after a successful open also counts as failure.
    return file.error() == QFileDevice::NoError;
}

bool containsPath(const QStringList &files, const QString &path)
{
    // Compares absolute paths, so relative and absolute spellings of the same file match.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const QString &file : files) {
        if (QFileInfo(file).absoluteFilePath() == wanted)
            return true;
    }
    return false;
}

bool copyFile(const QByteArray &bytes, const QString &target)
{
    // Creates the target's folder first, then replaces the file atomically.
    return QDir().mkpath(QFileInfo(target).absolutePath()) && WriteFileAtomically(target, bytes);
}

}  // namespace

ScheduleDesign::ScheduleDesign(Station &station, const Clock &clock)
    : station_(station), clock_(clock), today_(clock.now().date())
{
    // The dialog opens on today's date.
    month_ = today_.month();
    day_ = today_.day();
}

QString ScheduleDesign::dayFile(int channel, int month, int day) const
{
    return ScheduleFileName(station_, channel, month, day, false, QStringLiteral(".lst"), today_);
}

QString ScheduleDesign::scheduleDir(int channel) const
{
    // Takes the folder of the January 1 file name; copyToDates and copyToChannel build their paths
    // from it.
    return QFileInfo(dayFile(channel, 1, 1)).absolutePath() + QLatin1Char('/');
}

QString ScheduleDesign::fileName() const
{
    return dayFile(channel_, month_, day_);
}

bool ScheduleDesign::showsToday() const
{
    return dateValid_ && month_ == today_.month() && day_ == today_.day();
}

bool ScheduleDesign::showDay(int channel, int month, int day)
{
    channel_ = channel;
    month_ = month;
    day_ = day;
    edited_ = false;
    // Resets all per-day state first, so a failed date check leaves an empty, unedited view.
    unreadable_ = false;
    timeError_.reset();
    QDate date;
    dateValid_ = ValidDate(today_.year(), month, day, date);
    rows_.clear();
    if (!dateValid_)
        return false;
    const QString path = fileName();
    // A missing file just means an empty day. Only an existing file that fails to load sets
    // unreadable_, which stops save from deleting it.
    if (!LoadProgramSchedule(rows_, path))
        unreadable_ = QFileInfo::exists(path);
    AppendEndRow(rows_, false);
    compute();
    return true;
}

void ScheduleDesign::compute()
{
    timeError_ = ComputeTimes(rows_);
}

void ScheduleDesign::markEdited()
{
    // Only edits to today's file are tracked, because only those are reported to the playout.
    if (showsToday())
        edited_ = true;
}

bool ScheduleDesign::isProtected(int row) const
{
    if (!showsToday() || channel_ < 0 || std::size_t(channel_) >= station_.channels.size())
        return false;
    const TPlayerProperty &record = station_.channels[std::size_t(channel_)];
    // Once the schedule has started, rows up to and including the current entry may not change.
    return record.ScheduleStarted && record.CurrentEntry >= row;
}

bool ScheduleDesign::canEdit(int row) const
{
    return row >= 0 && row < endRow() && !isProtected(row);
}

int ScheduleDesign::insertClip(const ClipRecord &clip, int before)
{
    unsavable_.reset();
    // Returns -1 for an invalid date, a position outside 0..endRow(), or a protected position. The
    // position may be endRow() itself, so a clip can be added just before the end row.
    if (!dateValid_ || before < 0 || before > endRow() || isProtected(before))
        return -1;
    const QString file = ResolveMediaFile(station_, clip.FileName);
    if (file.isEmpty())
        return -1;
    // A clip whose name, file or OSD text cannot be saved is refused; unsavable_ keeps what was
    // found for the caller.
    unsavable_ = FindUnsavableText({clip.ClipName, file, clip.ClipOsd});
    if (unsavable_)
        return -1;

    ScheduleEntry row;
    row.Name = clip.ClipName;
    row.Mode = insertedMode(rows_, before);
    row.StartTime = QStringLiteral("00:00:00");
    row.Duration = FormatSeconds(clip.Duration);
    row.EndTime = QString::number(clip.Duration);
    if (before == 0)
        row.FixedTime = TimeText(clock_.now().time());
    row.FileName = file;
    row.Offset = QStringLiteral("0");
    row.TotalFrame = QString::number(clip.TotalFrame);
    row.Balance = QString::number(clip.Balance);
    row.ClipOsd = clip.ClipOsd;
    rows_.insert(rows_.begin() + before, std::move(row));
    markEdited();
    compute();
    return before;
}

bool ScheduleDesign::setMode(int row, bool timedStart, const QTime &fixed)
{
    // Row 0 must stay a timed start.
    if (!canEdit(row) || (row == 0 && !timedStart))
        return false;
    ScheduleEntry &entry = rows_[std::size_t(row)];
    if (timedStart) {
        entry.Mode = ScheduleModeWords()[ModeTimedStart];
        entry.FixedTime = TimeText(fixed);
    } else {
        entry.Mode = ScheduleModeWords()[ModeSequence];
        entry.FixedTime.clear();
    }
    compute();
    markEdited();
    return true;
}

int ScheduleDesign::deleteRow(int row)
{
    if (!canEdit(row))
        return -1;
    markEdited();
    // The stop set is taken from the deleted row's mode before that row is erased.
    const std::set<int> stops = deleteStopSet(ModeIndex(rows_[std::size_t(row)].Mode));
    rows_.erase(rows_.begin() + row);
    while (row < endRow() && !stops.contains(ModeIndex(rows_[std::size_t(row)].Mode)))
        rows_.erase(rows_.begin() + row);
    compute();
    // Returns the index of the row that moved into the deleted place. If row is past the last row,
    // it returns 0.
    return row < int(rows_.size()) ? row : 0;
}

bool ScheduleDesign::save()
{
    unsavable_.reset();
    if (!dateValid_)
        return false;
    const QString path = fileName();
    unsavable_ = FindUnsavableText(rows_);
    if (unsavable_)
        return false;
    bool ok = false;
    // More than the end row means there is content to write. With only the end row left, the day's
    // file is removed, unless it was unreadable.
    if (rows_.size() > 1) {
        ok = QDir().mkpath(QFileInfo(path).absolutePath()) && SaveProgramSchedule(rows_, path, clock_.now());
    } else if (unreadable_) {
        // A file that could not be read is not lost to an empty-looking list.
        ok = false;
    } else {
        ok = !QFileInfo::exists(path) || QFile::remove(path);
    }
    if (!ok)
        return false;
    unreadable_ = false;
    // savedToday_ and the playout notice follow only real edits to today, not a save of an
    // unchanged or other day.
    if (edited_) {
        savedToday_ = true;
        tellScheduleSaved(channel_);
        edited_ = false;
    }
    return true;
}

ScheduleCopyReport ScheduleDesign::copyDayTo(const QStringList &targets)
{
    ScheduleCopyReport report;
    QByteArray bytes;
    const QString source = fileName();
    // The source must be an existing, readable file. Its bytes are read once and written to every
    // target.
    if (!dateValid_ || !QFileInfo(source).isFile() || !readFile(source, bytes)) {
        report.sourceMissing = true;
        return report;
    }
    copyRunner_([&](const WorkProgress &progress) {
        for (int i = 0; i < targets.size(); ++i) {
            // A target that is the source itself is skipped and appears in neither list.
            if (!containsPath({source}, targets[i]))
                (copyFile(bytes, targets[i]) ? report.written : report.failed) << targets[i];
            progress(i + 1, int(targets.size()));
        }
    });
    noteTodayWritten(channel_, report.written);
    return report;
}

ScheduleCopyReport ScheduleDesign::copyToDates(const QList<QDate> &dates)
{
    QStringList targets;
    for (const QDate &date : dates)
        targets << scheduleDir(channel_) + DateText(date) + QStringLiteral(".lst");
    return copyDayTo(targets);
}

ScheduleCopyReport ScheduleDesign::copyToMonth()
{
    QStringList targets;
    for (int d = 1; d <= 31; ++d) {
        // Targets days 1 to 31 of the shown month, except the shown day.
        if (d != day_)
            targets << dayFile(channel_, month_, d);
    }
    return copyDayTo(targets);
}

ScheduleCopyReport ScheduleDesign::copyToAllMonths()
{
    QStringList targets;
    for (int m = 1; m <= 12; ++m) {
        // The inner loop's condition skips the shown month entirely. This gives 11 × 31 = 341
        // targets.
        for (int d = 1; m != month_ && d <= 31; ++d)
            targets << dayFile(channel_, m, d);
    }
    return copyDayTo(targets);
}

ScheduleCopyReport ScheduleDesign::copyToChannel(int target)
{
    ScheduleCopyReport report;
    // An out-of-range target or the same channel returns an empty report without copying.
    if (target < 0 || std::size_t(target) >= station_.channels.size() || target == channel_)
        return report;
    const QString todayFile = dayFile(target, today_.month(), today_.day());
    // Checked before the copy, so a removal of the target's today file can be detected afterwards.
    const bool todayExisted = QFileInfo::exists(todayFile);
    const QString from = scheduleDir(channel_);
    const QString to = scheduleDir(target);
    ScheduleFolderCopy copy;
    copyRunner_([&](const WorkProgress &progress) { copy = CopyScheduleFolder(from, to, QStringLiteral(".lst"), progress); });
    report.written = copy.written;
    report.failed = copy.failed;
    // The target's today changed whether its file was rewritten or removed.
    if (containsPath(report.written, todayFile) || (todayExisted && !QFileInfo::exists(todayFile)))
        tellScheduleSaved(target);
    return report;
}

void ScheduleDesign::noteTodayWritten(int channel, const QStringList &files)
{
    if (containsPath(files, dayFile(channel, today_.month(), today_.day())))
        tellScheduleSaved(channel);
}

void ScheduleDesign::tellScheduleSaved(int channel)
{
    // With no playout attached, nobody is told.
    if (station_.playout)
        station_.playout->scheduleSaved(channel);
}
