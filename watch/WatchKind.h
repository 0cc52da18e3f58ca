#pragma once

#include <array>

// What the on-air watch looks for in a channel's output.
enum class WatchKind { Black, Freeze, Silence, Stall };
inline constexpr int kWatchKinds = 4;
inline constexpr std::array<WatchKind, kWatchKinds> kAllWatchKinds = {WatchKind::Black, WatchKind::Freeze,
                                                                     WatchKind::Silence, WatchKind::Stall};

// "black", "freeze", "silence", "stall": the names of the status API and the metrics.
const char *WatchKindName(WatchKind kind);
// The language text key of the alarm's operator text.
const char *WatchKindTextKey(WatchKind kind);
