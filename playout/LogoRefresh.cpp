/*
 * After a parameter change, pushes each playing channel's logo settings to the output's overlay
 * library and to the card, then tells the channel commands per channel.
 */
#include "playout/LogoRefresh.h"

#include "data/ChannelCommands.h"
#include "data/Station.h"
#include "playout/CardOverlay.h"
#include "playout/OverlayLibrary.h"

void ReapplyLogos(const Station &station, OverlayLibrary *overlay, CardOverlay &card, ChannelCommands &channels)
{
    if (station.channels.empty())
        return;
    const TPlayerProperty &first = station.channels.front();
    for (int k = 0; k < int(station.channels.size()); ++k) {
        const TPlayerProperty &c = station.channels[std::size_t(k)];
        // Channels whose PlayState is 0 or below keep their logo as it is.
        if (c.PlayState <= 0)
            continue;
        // The output shows one logo: channel 0's.
        if (overlay) {
            // The first channel's logo is loaded at a 120 by 120 size for every playing channel,
            // then the buffer is cleared and updated in that order.
            overlay->LoadLogoFileOSDRm(first.OsdLogoX, first.OsdLogoY, 120, 120, first.OsdLogoImage);
            overlay->ClearBufferRmOSDRm();
            overlay->UpdateBufferRmOSDRm();
        }
        card.loadImageFile(k, c.OsdLogoImage);
        card.setImageProperty(k, c.OsdLogoX, c.OsdLogoY, c.VisibleLogo);
        channels.logoChanged(k);
    }
}
