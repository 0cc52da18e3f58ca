/*
 * Checks that reapplying logos sends channel 0's logo file to the output overlay. For each channel
 * whose PlayState counts as playing, it also loads that channel's own logo into the card and tells
 * the channel its logo changed.
 */
#include "playout/LogoRefresh.h"

#include "data/Station.h"
#include "support/FakeCardOverlay.h"
#include "support/FakeOverlayLibrary.h"
#include "support/RecordingChannelCommands.h"

#include <gtest/gtest.h>

// The output shows channel 0's logo; each playing channel's card takes its own.
TEST(LogoRefresh, PlayingChannelsTakeTheirLogosAgain)
{
    Station station;
    station.channels.resize(3);
    station.channels[0].OsdLogoImage = QStringLiteral("/srv/first.bmp");
    station.channels[0].PlayState = -1;
    station.channels[1].OsdLogoImage = QStringLiteral("/srv/second.bmp");
    station.channels[1].OsdLogoX = 300;
    station.channels[1].OsdLogoY = 40;
    station.channels[1].VisibleLogo = false;
    // PlayState 2 counts as playing here. Channel 0's -1 and channel 2's 0 do not, so only channel
    // 1 reaches the card.
    station.channels[1].PlayState = 2;
    station.channels[2].PlayState = 0;

    FakeOverlayLibrary overlay;
    FakeCardOverlay card;
    RecordingChannelCommands channels;
    ReapplyLogos(station, &overlay, card, channels);

    EXPECT_EQ(overlay.logoFile, QStringLiteral("/srv/first.bmp"));
    // The property call carries the channel's X, Y and VisibleLogo, so a hidden logo is still
    // loaded and positioned.
    EXPECT_EQ(card.calls, (std::vector<FakeCardOverlay::Call>{FakeCardOverlay::loadCall(1, "/srv/second.bmp"),
                                                             FakeCardOverlay::propertyCall(1, 300, 40, false)}));
    using Told = RecordingChannelCommands::Told;
    EXPECT_FALSE(channels.wasTold(Told::LogoChanged, 0));
    EXPECT_TRUE(channels.wasTold(Told::LogoChanged, 1));
    EXPECT_FALSE(channels.wasTold(Told::LogoChanged, 2)) << "a stop requested is not playing";

    // Without the output's overlays only the cards take the logo.
    card.calls.clear();
    // A null overlay skips only the output; the card still gets the load and property calls.
    ReapplyLogos(station, nullptr, card, channels);
    EXPECT_EQ(card.calls.size(), 2u);
}
