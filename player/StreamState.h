#pragma once

#include <QString>

// What a channel's stream output is doing, for the channel page and the status page.
struct StreamState {
    enum class Kind {
        Off,          // no stream configured
        Refused,      // the settings were refused; detail says why
        Sending,      // UDP sending, or SRT with a receiver connected
        Waiting,      // SRT: no receiver yet (listener) or not connected yet (caller, retrying)
        Failing,      // cannot send (port in use, no such interface, network away); retrying; detail says why
    };
    Kind kind = Kind::Off;
    double kbps = 0;      // what left the station over the last second
    QString detail;       // for Refused and Failing: the reason, in the operator's language where it is ours

    bool operator==(const StreamState &) const = default;
};
