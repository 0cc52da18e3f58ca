/*
 * Parses and formats schedule times and derives each program row's start and end from its mode.
 * splitTime underlies both parsers and caps the hours by their digit count. ComputeTimes walks the
 * rows front to back, keeping an anchor (the seconds of the last fixed time) and the seconds
 * elapsed since it. Insert and follow rows read back the start text just written for the previous
 * row, so the rows must be computed in order.
 */
#include "data/ScheduleTime.h"

#include "data/DateTimeText.h"

#include <algorithm>

namespace {

constexpr int kSecondsPerDay = 86400;

// Splits "h:m[:s[.zzz]]" into numbers; false for anything else.
bool splitTime(const QString &text, long long &h, int &m, int &s, int maxHourDigits)
{
    const QString trimmed = text.trimmed();
    QStringList parts = trimmed.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    QString &last = parts.last();
    // Milliseconds are stripped only from a third part, so "10:20.5" fails: the dot stays in the
    // minutes, which then hold a non-digit.
    if (const qsizetype dot = last.indexOf(QLatin1Char('.')); dot >= 0 && parts.size() == 3) {
        const QString millis = last.mid(dot + 1);
        // The milliseconds are only checked for one to three digits and are then dropped.
        if (millis.isEmpty() || millis.size() > 3 || !std::all_of(millis.begin(), millis.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        last.truncate(dot);
    }
    // Each character must be a digit, so signs such as "+5" or "-5" never parse. The digit limit
    // keeps the value far inside long long.
    auto number = [](const QString &part, int maxDigits, long long &value) {
        if (part.isEmpty() || part.size() > maxDigits)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        value = part.toLongLong();
        return true;
    };
    long long minutes = 0;
    long long seconds = 0;
    if (!number(parts[0], maxHourDigits, h) || !number(parts[1], 2, minutes))
        return false;
    if (parts.size() == 3 && !number(parts[2], 2, seconds))
        return false;
    // Minutes and seconds may not exceed 59, so "10:60" fails.
    if (minutes > 59 || seconds > 59)
        return false;
    m = int(minutes);
    s = int(seconds);
    return true;
}

// The time of day reached elapsed seconds after the anchor; wraps past midnight.
QString timeOfDayAfter(long long anchor, long long elapsed)
{
    // The added day keeps the result in 0..86399 even for a negative sum. For example, anchor
    // 82800 (23:00) plus elapsed 7200 gives 90000, which becomes "01:00:00".
    const long long total = ((anchor + elapsed) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    return FormatSeconds(int(total));
}

std::optional<long long> parseOffset(const QString &text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    // An offset may be negative, down to -kMaxScheduleSeconds. toLongLong fails on empty text, so
    // an empty offset is an error.
    if (!ok || value > kMaxScheduleSeconds || value < -kMaxScheduleSeconds)
        return std::nullopt;
    return value;
}

bool inRange(long long start)
{
    // Only the upper bound is checked here; a negative insert start is raised to 0 where it is
    // formatted.
    return start <= kMaxScheduleSeconds;
}

}  // namespace

int ModeIndex(const QString &word)
{
    const qsizetype index = ScheduleModeWords().indexOf(word);
    return index < 0 ? ModeEnd : int(index);
}

bool ValidDate(int year, int month, int day, QDate &date)
{
    const QDate candidate(year, month, day);
    if (!candidate.isValid())
        return false;
    date = candidate;
    return true;
}

QString FormatSeconds(int seconds)
{
    return QString::asprintf("%.2d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

int SecondsOfDay(const QTime &time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

QString FormatDateOrTime(bool dateWanted, const QDateTime &value)
{
    return dateWanted ? DateText(value.date()) : TimeText(value.time());
}

QString FormatStamp(const QTime &time, const QDate &date)
{
    return DateText(date) + QLatin1Char(' ') + TimeText(time);
}

std::optional<QTime> ParseTimeOfDay(const QString &text)
{
    long long h = 0;
    int m = 0;
    int s = 0;
    // Two hour digits and at most 23, so "24:00" is not a time of day.
    if (!splitTime(text, h, m, s, 2) || h > 23)
        return std::nullopt;
    return QTime(int(h), m, s);
}

std::optional<int> ParseSeconds(const QString &text)
{
    long long h = 0;
    int m = 0;
    int s = 0;
    // Six hour digits let texts such as "10000:00:00" split, so that the total check below can
    // refuse them (36,000,000 > 35,999,999).
    if (!splitTime(text, h, m, s, 6))
        return std::nullopt;
    const long long total = h * 3600 + m * 60 + s;
    if (total > kMaxScheduleSeconds)
        return std::nullopt;
    return int(total);
}

QString ScheduleTimeError::message() const
{
    return QStringLiteral("'%1' is not a valid time").arg(text);
}

std::optional<ScheduleTimeError> ComputeTimes(ProgramSchedule &list)
{
    // Every row is renumbered, the end row included, before any parse can fail, so even a failed
    // call leaves the rows numbered.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].Row = int(i);
    // The end row is left out only when it is the last row.
    const std::size_t rows = !list.empty() && list.back().isEndRow() ? list.size() - 1 : list.size();

    // The anchor starts at midnight, so rows before the first timed row count from 00:00:00.
    long long anchor = 0;
    long long elapsed = 0;
    long long insertStart = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        ScheduleEntry &row = list[i];
        auto fail = [&](std::size_t at, ScheduleEntry::Column column) {
            return ScheduleTimeError{int(at), column, list[at].column(column)};
        };
        auto seconds = [&](std::size_t at, ScheduleEntry::Column column) -> std::optional<long long> {
            const QString &text = list[at].column(column);
            if (column == ScheduleEntry::ColOffset)
                return parseOffset(text);
            if (const std::optional<int> value = ParseSeconds(text))
                return *value;
            return std::nullopt;
        };

        const int mode = ModeIndex(row.Mode);
        // A first row in insert or follow mode has no row to measure from; it runs like a sequential row.
        const bool measuresFromPrevious = (mode == ModeInsert || mode == ModeFollow) && i > 0;
        // A timed row resets the anchor and the elapsed count. Its start is copied exactly as
        // written, so "8:00" stays "8:00".
        if (mode == ModeTimedStart || mode == ModeTimedInsert || mode == ModeTimedRelay) {
            const std::optional<QTime> fixed = ParseTimeOfDay(row.FixedTime);
            if (!fixed)
                return fail(i, ScheduleEntry::ColFixedTime);
            anchor = SecondsOfDay(*fixed);
            row.StartTime = row.FixedTime;
            elapsed = 0;
        } else if (mode == ModeSequence || ((mode == ModeInsert || mode == ModeFollow) && !measuresFromPrevious)) {
            // For example, anchor 08:00:00 with 5400 seconds elapsed gives "09:30:00".
            row.StartTime = timeOfDayAfter(anchor, elapsed);
        } else if (measuresFromPrevious) {
            const std::size_t p = i - 1;
            const int previousMode = ModeIndex(list[p].Mode);
            // This is the start text computed for the previous row, and ParseSeconds reads it back
            // even past 24 hours.
            const std::optional<long long> previousStart = seconds(p, ScheduleEntry::ColStartTime);
            if (!previousStart)
                return fail(p, ScheduleEntry::ColStartTime);
            if (mode == ModeFollow) {
                const std::optional<long long> previousLength = seconds(p, ScheduleEntry::ColDuration);
                if (!previousLength)
                    return fail(p, ScheduleEntry::ColDuration);
                if (!inRange(*previousStart + *previousLength))
                    return fail(p, ScheduleEntry::ColDuration);
                // The sum is not wrapped: a previous start of 23:30:00 with duration 3600 gives
                // "24:30:00".
                row.StartTime = FormatSeconds(int(*previousStart + *previousLength));
            } else {
                const std::optional<long long> offset = seconds(i, ScheduleEntry::ColOffset);
                if (!offset)
                    return fail(i, ScheduleEntry::ColOffset);
                // For example, previous start 10:00:00 and own offset 300 give 10:05:00.
                if (previousMode == ModeTimedStart || previousMode == ModeSequence) {
                    insertStart = *previousStart + *offset;
                } else if (previousMode == ModeInsert) {
                    const std::optional<long long> previousOffset = seconds(p, ScheduleEntry::ColOffset);
                    if (!previousOffset)
                        return fail(p, ScheduleEntry::ColOffset);
                    // Subtracting the previous offset measures both offsets from the same host
                    // start. For example, previous start 10:05:00 with offset 300 and own offset
                    // 900 give 10:15:00.
                    insertStart = *previousStart + *offset - *previousOffset;
                } else if (previousMode == ModeFollow) {
                    const std::optional<long long> previousLength = seconds(p, ScheduleEntry::ColDuration);
                    if (!previousLength)
                        return fail(p, ScheduleEntry::ColDuration);
                    // After a follow row, the offset counts from that row's end.
                    insertStart = *previousStart + *previousLength + *offset;
                }
                if (!inRange(insertStart))
                    return fail(i, ScheduleEntry::ColOffset);
                row.StartTime = FormatSeconds(int(std::max(0LL, insertStart)));
            }
        }

        // Every computed row adds its duration to elapsed, insert and follow rows too, so the next
        // sequential row starts after them. EndTime comes from anchor plus elapsed, not from this
        // row's own start.
        const std::optional<long long> length = seconds(i, ScheduleEntry::ColDuration);
        if (!length)
            return fail(i, ScheduleEntry::ColDuration);
        elapsed += *length;
        row.EndTime = timeOfDayAfter(anchor, elapsed);
    }
    return std::nullopt;
}
