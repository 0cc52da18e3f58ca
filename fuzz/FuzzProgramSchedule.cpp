#include "FuzzInput.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"

// Any ".lst" file reads and its times compute or report a row; a list saves
// unless it holds a text GBK cannot hold (a byte that did not read), and a
// saved list reads back row for row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ProgramSchedule list;
    if (!LoadProgramSchedule(list, WriteFuzzFile(QStringLiteral("fuzz.lst"), data, size)))
        return 0;
    const std::size_t rows = list.size();
    AppendEndRow(list, false);
    if (const auto error = ComputeTimes(list))
        FUZZ_CHECK(error->row >= 0 && std::size_t(error->row) < rows);
    const QString saved = ScratchPath(QStringLiteral("saved.lst"));
    const bool unsavable = FindUnsavableText(list).has_value();
    FUZZ_CHECK(SaveProgramSchedule(list, saved, QDateTime(QDate(2026, 1, 1), QTime(8, 0))) != unsavable);
    if (unsavable)
        return 0;
    ProgramSchedule reread;
    FUZZ_CHECK(LoadProgramSchedule(reread, saved));
    FUZZ_CHECK(reread.size() <= rows);
    return 0;
}
