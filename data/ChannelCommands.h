#pragma once

// What a window tells the running channels after it changed something a
// channel plays or shows. The playout answers at once; with no playout
// running (a window on its own) nobody is told and nothing follows.
class ChannelCommands {
public:
    // Today's program schedule file of the channel was written (or a new day began).
    virtual void scheduleSaved(int channel) = 0;
    // Today's overlay schedule file of the channel was written (or a new day began).
    virtual void overlayScheduleSaved(int channel) = 0;
    // The overlay fields of the channel's record changed: the crawl restarts with them.
    virtual void overlaySettingsChanged(int channel) = 0;
    // The channel took its logo again: its overlays are drawn anew.
    virtual void logoChanged(int channel) = 0;
    // The clock overlay was switched off: the crawl is looked at again.
    virtual void clockOverlayChanged(int channel) = 0;

protected:
    ~ChannelCommands() = default;
};
