#pragma once

#include <QString>

// What the playout core tells the window that shows it. All calls come on the
// interface thread, from a tick or an operator's command.
class PlayoutView {
public:
    virtual ~PlayoutView() = default;
    virtual void warning(const QString &caption, const QString &text) = 0;
    virtual bool question(const QString &caption, const QString &text) = 0;
    // The channel's lists, status texts or current entry changed; show them again.
    virtual void manualListChanged(int channel) = 0;
    virtual void programScheduleChanged(int channel) = 0;
    virtual void osdScheduleChanged(int channel) = 0;
    virtual void statusChanged(int channel) = 0;
    // The serial play signal of the channel must follow its SendPending in 100 ms.
    virtual void armPlaySignal(int channel) = 0;
    // The position of the channel's volume bar (0 to 100).
    virtual int volumeBar(int channel) const = 0;
};
