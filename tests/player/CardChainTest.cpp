/*
 * Runs TDSVodPlayer against the registered card decoder element in its GStreamer pipeline, which
 * needs a display for the card's output window. The tests check the volume-to-level table and the
 * pipeline gain it gives, how each audio track sets the card's channel mode, and the picture
 * settings and their range. They also check which file classes the card chain opens, a Codecs
 * module that yields no filter, and pictures reaching a named stream feed.
 */
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/CardDecoder.h"
#include "player/CardDecoderProperties.h"
#include "player/DSVodPlayer.h"
#include "player/Filters.h"
#include "player/StreamFeed.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The station with its decoder card: the card's own window is its TV output.
class PlayerOnCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "the card's TV output needs a display";
        RegisterCardDecoder();
        ASSERT_TRUE(player.InitDevice());
        ASSERT_EQ(player.DriverOK(), 1);
    }

    int cardProperty(const char *name)
    {
        // gst_bin_get_by_name returns a new reference, which is dropped after reading; -1 stays
        // when the element is missing, so the comparison fails with a visible value.
        GstElement *card = gst_bin_get_by_name(GST_BIN(player.Graph()->pipeline()), "Sigma_MPEG_Decoder");
        int value = -1;
        if (card) {
            g_object_get(card, name, &value, nullptr);
            gst_object_unref(card);
        }
        return value;
    }

    TDSVodPlayer player{[] { return 1; }};
};

TEST_F(PlayerOnCard, MpegChainPlaysAndTakesTheCardsVolumeTable)
{
    EXPECT_EQ(player.Brightness(), 500);
    EXPECT_EQ(player.OutFormat(), 0);
    player.setOutFormat(3);
    EXPECT_EQ(player.OutFormat(), 3);

    player.setFileName(MediaFixture(Media::Mpeg1));
    ASSERT_EQ(player.Open(), 0);
    EXPECT_EQ(player.FileFormatEx(), 0);
    EXPECT_EQ(player.TotalTrack(), 1);
    player.Play();
    EXPECT_EQ(WaitForState(player, F_PLAYING, 2000), F_PLAYING);

    const struct {
        int volume;
        int level;
    } levels[] = {{10, -1045}, {2, -10000}, {3, -1698}, {100, 0}};
    for (const auto &l : levels) {
        player.setVolume(l.volume);
        EXPECT_EQ(player.AudioLevel(), l.level) << l.volume;
        EXPECT_NEAR(GraphAudioGain(player.Graph()->pipeline()), l.level <= -10000 ? 0.0 : std::pow(10.0, l.level / 2000.0), 1e-6);
    }

    const struct {
        int track;
        int channelMode;
    } tracks[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto &t : tracks) {
        player.setAudioTrack(t.track);
        EXPECT_EQ(cardProperty(kCardAudioChannel), t.channelMode) << t.track;
    }

    player.setBrightness(700);
    // Contrast 1001 is refused, so Contrast still reads 500.
    player.setContrast(1001);  // out of range: ignored
    EXPECT_EQ(cardProperty(kCardBrightness), 700);
    EXPECT_EQ(player.Contrast(), 500);
    EXPECT_EQ(WaitForState(player, F_ENDED, 5000), F_ENDED);
}

TEST_F(PlayerOnCard, AviChainPlaysAndOtherClassesAreRefused)
{
    player.setFileName(MediaFixture(Media::Mpeg4Avi));
    ASSERT_EQ(player.Open(), 0);
    EXPECT_EQ(player.FileFormatEx(), 11);
    player.Play();
    EXPECT_EQ(WaitForState(player, F_PLAYING, 2000), F_PLAYING);
    Pump(500);
    // After 500 ms of pumped events, the reported position must be past 200.
    EXPECT_GT(player.Position(), 200);

    // Open returns -100 for a class the card chain cannot play, while FileFormatEx still reports
    // the class.
    for (const Media refused : {Media::Wave, Media::H264Ts}) {
        player.setFileName(MediaFixture(refused));
        EXPECT_EQ(player.Open(), -100);
    }

    player.setFileName(MediaFixture(Media::Mpeg2NtscAc3));  // class 30 has no card chain either
    EXPECT_EQ(player.Open(), -100);
    EXPECT_EQ(player.FileFormatEx(), 30);
    player.setFileName(MediaFixture(Media::Mpeg2Pal));
    EXPECT_EQ(player.Open(), 0);
    player.Play();
    EXPECT_EQ(WaitForState(player, F_PLAYING, 2000), F_PLAYING);
}

// A module in Codecs/ that loads but yields no filter fails the open with its
// message instead of raising through the caller (a timer slot would end the station).
TEST_F(PlayerOnCard, ModuleThatRaisesFailsTheOpenAndTheNextFileStillPlays)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Codecs")));
    const QString module = home.filePath(QStringLiteral("Codecs/mcmpgdmx.ax"));
    // A real GStreamer plugin, copied under the module name looked for in Codecs/, loads but
    // yields no filter; RAVELLE_HOME points the player at this folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(GST_PLUGIN_DIR "/libgstcoreelements.so"), module));
    qputenv("RAVELLE_HOME", home.path().toUtf8());

    player.setFileName(MediaFixture(Media::Mpeg1));
    int result = 0;
    // The failure must come back as kOpenRaised, with LastResult and LastError naming the module,
    // and not as an exception.
    EXPECT_NO_THROW(result = player.Open());
    EXPECT_EQ(result, TDSVodPlayer::kOpenRaised);
    EXPECT_EQ(player.LastResult().kind, PlayerFailure::FilterRaised);
    EXPECT_TRUE(player.LastResult().message.contains(module));
    EXPECT_EQ(player.LastError(), QStringLiteral("Error: Failed to add filter: ") + module);

    QFile::remove(module);
    EXPECT_EQ(player.Open(), 0);
    EXPECT_TRUE(player.LastError().isEmpty());
    EXPECT_TRUE(player.LastResult().ok());
    qunsetenv("RAVELLE_HOME");
}

// A card channel with a stream: what reaches the card's TV output reaches the
// channel's stream feed too, picture by picture.
TEST(PlayerOnCardWithStream, CardPicturesReachTheStreamFeed)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "the card's TV output needs a display";
    RegisterCardDecoder();
    const QString feedName = QStringLiteral("card-feed-test");
    // The feed is taken by name before the player is pointed at it, so the test can read its
    // picture count.
    const std::shared_ptr<StreamFeed> feed = StreamFeed::named(feedName);
    TDSVodPlayer player{[] { return 1; }};
    player.setStreamFeed(feedName);
    ASSERT_TRUE(player.InitDevice());
    ASSERT_EQ(player.DriverOK(), 1);
    player.setFileName(MediaFixture(Media::Mpeg1));
    ASSERT_EQ(player.Open(), 0);
    player.Play();
    EXPECT_EQ(WaitForState(player, F_PLAYING, 2000), F_PLAYING);
    const std::uint64_t before = feed->pictures();
    Pump(1000);
    // At about 25 pictures a second, one second of Pump should give well over 15.
    EXPECT_GE(feed->pictures() - before, 15u) << "about 25 pictures a second";
    EXPECT_EQ(feed->lastSize(), QSize(352, 288));
    player.Close();
}

}  // namespace
