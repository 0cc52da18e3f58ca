// The channel's player on its own thread, filmed on the output: the engine's
// commands and questions cross to that thread as they do in the station, and
// the changes of clips still land where the clips end or at their set times.
#include "MediaFixtures.h"
#include "OutputWindowFilm.h"
#include "PlayerWaits.h"

#include "app/VodChannelPlayer.h"
#include "player/DSVodPlayer.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Seen = ScreenFilm::Seen;

class ChannelThreadOnAir : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!output.ready())
            GTEST_SKIP() << "needs the two-monitor display";
        film = output.film.get();
        for (ColourClip clip : {ColourClip::RedMpeg2, ColourClip::BlueH264Short, ColourClip::GreenTwoAudio})
            ASSERT_FALSE(ColourClipFixture(clip).isEmpty());
        auto device = std::make_unique<TDSVodPlayer>();
        device->setHdmiHandle(output.windowId());
        ASSERT_TRUE(device->InitDevice());
        player = std::make_unique<VodChannelPlayer>(std::move(device));
    }

    void TearDown() override { player.reset(); }

    // Films for ms, asking the player every 100 ms as the engine's tick does.
    template <typename OnTick>
    void filmFor(int ms, OnTick onTick)
    {
        output.filmFor(ms, onTick);
    }

    // Frames of a clip of `seconds` at `frameMs` that its run on the film fell short of.
    static int framesLost(const ScreenFilm::Run &run, double seconds, double frameMs)
    {
        return std::max(0, int(std::lround((seconds * 1000 - double(run.length())) / frameMs)));
    }

    OutputWindowFilm output;
    std::unique_ptr<VodChannelPlayer> player;
    ScreenFilm *film = nullptr;
};

// The engine opens and plays the prepared clip at F_ENDED, half a second
// before the clip on air has shown its last frame; the change waits for
// that frame however the channel's thread interleaves its own polls with
// the engine's commands.
TEST_F(ChannelThreadOnAir, ClipsThatFollowOneAnotherPlayToTheirLastFrame)
{
    const QStringList clips{ColourClipFixture(ColourClip::RedMpeg2), ColourClipFixture(ColourClip::BlueH264Short),
                            ColourClipFixture(ColourClip::GreenTwoAudio)};
    ASSERT_EQ(player->Open(clips[0]), 0);
    player->Play();
    player->Prepare(clips[1], QDateTime());
    int current = 0;
    filmFor(6000, [&] {
        if (current + 1 < clips.size() && player->MediaState() == F_ENDED) {
            ++current;
            player->SetAudioTrack(0);
            EXPECT_EQ(player->Open(clips[current]), 0);
            player->SetVolume(100);
            player->Play();
            player->Prepare(current + 1 < clips.size() ? clips[current + 1] : QString(), QDateTime());
        }
    });
    EXPECT_EQ(current, 2);
    ASSERT_TRUE(player->TakeFailedOpen().ok());

    std::vector<ScreenFilm::Run> runs = film->runs();
    ASSERT_GE(runs.size(), 3u) << film->timeline();
    runs.resize(3);
    EXPECT_EQ(runs[0].seen, Seen::Red) << film->timeline();
    EXPECT_EQ(runs[1].seen, Seen::Blue) << film->timeline();
    EXPECT_EQ(runs[2].seen, Seen::Green) << film->timeline();
    // A loaded machine films late now and then: a frame or two either way is
    // the film's grain; a cut at F_ENDED takes a dozen.
    EXPECT_LE(framesLost(runs[0], 2.0, 40.0), 2) << film->timeline();
    EXPECT_LE(framesLost(runs[1], 0.8, 1000.0 / 30), 2) << film->timeline();
}

}  // namespace
