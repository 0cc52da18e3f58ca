/*
 * Checks how the player behaves by the monitor count its constructor's function returns: with one
 * it has no output, so device setup, opening and playing all refuse and every getter reads its
 * default; with two it opens an output, and an empty file name then fails as NoFile.
 */
#include "MediaFixtures.h"

#include "player/DSVodPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerWithoutOutput, RefusesEverythingWithOneMonitor)
{
    TDSVodPlayer player([] { return 1; });
    EXPECT_EQ(player.DriverOK(), -1);
    EXPECT_FALSE(player.InitDevice());
    EXPECT_EQ(player.DriverOK(), -1);
    EXPECT_EQ(player.OutFormat(), -1);

    player.setFileName(MediaFixture(Media::Mpeg1));
    // -100 is the NoOutput code, and the message still names the file that was refused.
    EXPECT_EQ(player.Open(), -100);
    EXPECT_EQ(player.LastResult().kind, PlayerFailure::NoOutput);
    EXPECT_TRUE(player.LastResult().message.contains(MediaFixture(Media::Mpeg1)));
    EXPECT_EQ(player.MediaState(), F_CLOSED);
    player.Play();
    EXPECT_EQ(player.MediaState(), F_CLOSED);
    EXPECT_EQ(player.Position(), 0);
    // The setters are ignored, so the getters keep 100, 0 and 500.
    player.setVolume(40);
    EXPECT_EQ(player.Volume(), 100);
    player.setAudioTrack(2);
    EXPECT_EQ(player.AudioTrack(), 0);
    player.setBrightness(10);
    EXPECT_EQ(player.Brightness(), 500);
    EXPECT_EQ(player.FileFormatEx(), -1);
}

TEST(PlayerWithoutOutput, TwoMonitorsMeanHdOutput)
{
    TDSVodPlayer player([] { return 2; });
    EXPECT_TRUE(player.InitDevice());
    EXPECT_EQ(player.DriverOK(), 0);
    player.setFileName(QString());
    EXPECT_EQ(player.Open(), -200);
    EXPECT_EQ(player.LastResult().kind, PlayerFailure::NoFile);
}

}  // namespace
