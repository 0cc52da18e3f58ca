/*
 * Maps each WatchKind to its fixed name for the status API and the metrics, and to the language
 * key of its operator text.
 */
#include "watch/WatchKind.h"

const char *WatchKindName(WatchKind kind)
{
    switch (kind) {
    case WatchKind::Black: return "black";
    case WatchKind::Freeze: return "freeze";
    case WatchKind::Silence: return "silence";
    case WatchKind::Stall: return "stall";
    }
    // A value outside the four enumerators falls through the switch to an empty string.
    return "";
}

const char *WatchKindTextKey(WatchKind kind)
{
    switch (kind) {
    case WatchKind::Black: return "WatchAlarmBlack";
    case WatchKind::Freeze: return "WatchAlarmFreeze";
    case WatchKind::Silence: return "WatchAlarmSilence";
    case WatchKind::Stall: return "WatchAlarmStall";
    }
    return "";
}
