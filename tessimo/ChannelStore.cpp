/*
 * Holds each channel's picture items and logo behind one mutex, so a caller on any thread reads or
 * changes a card whole. card hands back a copy taken under the lock. The channel index is not
 * checked here; callers check it with validChannel first. channelStore is the one process-wide
 * instance.
 */
#include "ChannelStore.h"

namespace tessimo {

void ChannelStore::addItem(int channel, PictureItem item)
{
    std::scoped_lock lock(mutex_);
    cards_[channel].items.push_back(std::move(item));
}

void ChannelStore::clearItems(int channel)
{
    std::scoped_lock lock(mutex_);
    cards_[channel].items.clear();
}

void ChannelStore::setLogoImage(int channel, QImage image)
{
    std::scoped_lock lock(mutex_);
    cards_[channel].logo.image = std::move(image);
}

void ChannelStore::placeLogo(int channel, QPoint position, bool visible)
{
    std::scoped_lock lock(mutex_);
    cards_[channel].logo.position = position;
    cards_[channel].logo.visible = visible;
}

ChannelCard ChannelStore::card(int channel) const
{
    std::scoped_lock lock(mutex_);
    return cards_[channel];
}

void ChannelStore::clear()
{
    std::scoped_lock lock(mutex_);
    // Every card goes back to its defaults: no items, and no logo image, placed at 0, 0 and shown.
    cards_.fill(ChannelCard{});
}

ChannelStore &channelStore()
{
    // A function-local static, built on first use; C++11 makes that first construction
    // thread-safe.
    static ChannelStore store;
    return store;
}

} // namespace tessimo
