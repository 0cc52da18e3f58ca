/*
 * Maps the column numbers of both row types to their fields through tables of member pointers, so
 * callers can walk a row by index; the end-row test walks its row the same way.
 */
#include "data/ScheduleList.h"

#include <array>

namespace {

// The order must match the Column enum, because column(c) indexes this table with the enum value.
constexpr std::array<QString ScheduleEntry::*, ScheduleEntry::ColumnCount> kProgramColumns{
    &ScheduleEntry::Name,     &ScheduleEntry::Mode,       &ScheduleEntry::StartTime, &ScheduleEntry::Duration,
    &ScheduleEntry::EndTime,  &ScheduleEntry::FixedTime,  &ScheduleEntry::FileName,  &ScheduleEntry::Offset,
    &ScheduleEntry::TotalFrame, &ScheduleEntry::Balance, &ScheduleEntry::ClipOsd,
};

constexpr std::array<QString OsdEntry::*, OsdEntry::ColumnCount> kOsdColumns{
    &OsdEntry::StartTime, &OsdEntry::Mode, &OsdEntry::Seconds, &OsdEntry::Passes, &OsdEntry::Content, &OsdEntry::Kind,
};

}  // namespace

const QString &ScheduleEntry::column(int c) const
{
    // at() throws std::out_of_range for c outside 0 to ColumnCount-1; a negative c becomes a huge
    // size_t and also throws.
    return this->*kProgramColumns.at(std::size_t(c));
}

QString &ScheduleEntry::column(int c)
{
    return this->*kProgramColumns.at(std::size_t(c));
}

bool ScheduleEntry::isEndRow() const
{
    if (Name != kEndRowName)
        return false;
    // Starts after ColName, which was already compared above.
    for (int c = ColMode; c < ColumnCount; ++c) {
        if (!column(c).isEmpty())
            return false;
    }
    return true;
}

const QString &OsdEntry::column(int c) const
{
    return this->*kOsdColumns.at(std::size_t(c));
}

QString &OsdEntry::column(int c)
{
    return this->*kOsdColumns.at(std::size_t(c));
}
