#include "FuzzInput.h"
#include "data/ScheduleFiles.h"

// Any ".osd" file reads; a saved list reads back with no more rows than it had.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    OsdSchedule list;
    if (!LoadOsdSchedule(list, WriteFuzzFile(QStringLiteral("fuzz.osd"), data, size)))
        return 0;
    const QString saved = ScratchPath(QStringLiteral("saved.osd"));
    FUZZ_CHECK(SaveOsdSchedule(list, saved));
    OsdSchedule reread;
    FUZZ_CHECK(LoadOsdSchedule(reread, saved));
    FUZZ_CHECK(reread.size() <= list.size());
    return 0;
}
