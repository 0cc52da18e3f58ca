/*
 * Initialises GStreamer exactly once per process, whichever thread calls first.
 */
#include "player/Gst.h"

#include <mutex>

void EnsureGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}
