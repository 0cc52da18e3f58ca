#include "FuzzInput.h"
#include "data/ScheduleFiles.h"

// Any ".osd" file reads; a list saves unless it holds a text GBK cannot hold,
// and a saved list reads back with no more rows than it had.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    OsdSchedule list;
    if (!LoadOsdSchedule(list, WriteFuzzFile(QStringLiteral("fuzz.osd"), data, size)))
        return 0;
    const QString saved = ScratchPath(QStringLiteral("saved.osd"));
    const bool unsavable = FindUnsavableText(list).has_value();
    FUZZ_CHECK(SaveOsdSchedule(list, saved) != unsavable);
    if (unsavable)
        return 0;
    OsdSchedule reread;
    FUZZ_CHECK(LoadOsdSchedule(reread, saved));
    FUZZ_CHECK(reread.size() <= list.size());
    return 0;
}
