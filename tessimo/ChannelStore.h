#pragma once

#include "tessimo/Tessimo.h"

#include <QImage>
#include <QPoint>
#include <array>
#include <mutex>
#include <vector>

namespace tessimo {

struct PictureItem {
    QPoint position;
    QImage image;
};

struct Logo {
    QPoint position;
    bool visible = true;
    QImage image; // null when no logo is loaded
};

struct ChannelCard {
    std::vector<PictureItem> items;
    Logo logo;
};

// What each channel's card carries. Callers check the channel number first.
class ChannelStore {
public:
    static bool validChannel(int channel) { return channel >= 0 && channel < TESSIMO_CHANNEL_COUNT; }

    void addItem(int channel, PictureItem item);
    void clearItems(int channel);
    void setLogoImage(int channel, QImage image);
    void placeLogo(int channel, QPoint position, bool visible);
    ChannelCard card(int channel) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::array<ChannelCard, TESSIMO_CHANNEL_COUNT> cards_;
};

ChannelStore &channelStore();

} // namespace tessimo
