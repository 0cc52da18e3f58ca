/*
 * Records each channel notification as a (kind, channel) pair in told, in arrival order and with
 * repeats kept. wasTold answers whether one such pair was received, without regard to order or
 * count.
 */
#pragma once

#include "data/ChannelCommands.h"

#include <utility>
#include <vector>

// Keeps what the windows told the channels, in order.
class RecordingChannelCommands final : public ChannelCommands {
public:
    enum class Told { ScheduleSaved, OverlayScheduleSaved, OverlaySettingsChanged, LogoChanged, ClockOverlayChanged };

    void scheduleSaved(int channel) override { told.emplace_back(Told::ScheduleSaved, channel); }
    void overlayScheduleSaved(int channel) override { told.emplace_back(Told::OverlayScheduleSaved, channel); }
    void overlaySettingsChanged(int channel) override { told.emplace_back(Told::OverlaySettingsChanged, channel); }
    void logoChanged(int channel) override { told.emplace_back(Told::LogoChanged, channel); }
    void clockOverlayChanged(int channel) override { told.emplace_back(Told::ClockOverlayChanged, channel); }

    // Linear scan; for example, after logoChanged(1) alone, wasTold(LogoChanged, 1) is true and
    // wasTold(LogoChanged, 0) is false.
    bool wasTold(Told what, int channel) const
    {
        for (const auto &[kind, c] : told) {
            if (kind == what && c == channel)
                return true;
        }
        return false;
    }

    std::vector<std::pair<Told, int>> told;
};
