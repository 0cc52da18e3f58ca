// Films the output window across changes of clips: each sample of the middle
// of the output monitor is red, blue, green (the colour clips) or neither.
#include "MediaFixtures.h"
#include "OutputWindowFilm.h"
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Seen = ScreenFilm::Seen;

class OnAirChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!output.ready())
            GTEST_SKIP() << "needs the two-monitor display";
        film = output.film.get();
        player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(output.windowId());
        ASSERT_TRUE(player->InitDevice());
        for (ColourClip clip : {ColourClip::RedMpeg2, ColourClip::BlueH264Short, ColourClip::GreenTwoAudio,
                                ColourClip::RedMpeg2Long})
            ASSERT_FALSE(ColourClipFixture(clip).isEmpty());
    }

    // Films for ms while polling the player every 100 ms as the engine does;
    // onPoll runs at each poll.
    template <typename OnPoll>
    void filmFor(int ms, OnPoll onPoll)
    {
        output.filmFor(ms, onPoll);
    }

    OutputWindowFilm output;
    std::unique_ptr<TDSVodPlayer> player;
    ScreenFilm *film = nullptr;
};

// Three clips of different formats, sizes, rates and audio (one shorter than
// a second, one without sound, one with two tracks) follow one another as the
// engine orders them: at F_ENDED it opens and plays the next one, which the
// player had prepared.
TEST_F(OnAirChange, SequenceChangesWithoutAFrameOfNeitherClip)
{
    const QStringList clips{ColourClipFixture(ColourClip::RedMpeg2), ColourClipFixture(ColourClip::BlueH264Short),
                            ColourClipFixture(ColourClip::GreenTwoAudio)};
    player->setFileName(clips[0]);
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    player->Prepare(clips[1]);
    int current = 0;
    filmFor(6000, [&] {
        if (current + 1 < clips.size() && player->MediaState() == F_ENDED) {
            ++current;
            player->setFileName(clips[current]);
            EXPECT_EQ(player->Open(), 0);
            player->Play();
            if (current + 1 < clips.size())
                player->Prepare(clips[current + 1]);
        }
    });
    EXPECT_EQ(current, 2);
    // Closed with nothing to follow, the channel leaves its window black.
    player->Close();
    filmFor(300, [] {});
    const std::vector<Seen> seen = film->sequence();
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Red, Seen::Blue, Seen::Green, Seen::Neither}))
        << ScreenFilm::describe(seen) << film->timeline();
}

// A prepared clip with a set time goes to air by itself at that time; the
// engine's Open and Play at its next tick find it there and leave it alone.
TEST_F(OnAirChange, TimedStartCutsInAtItsSetTime)
{
    player->setFileName(ColourClipFixture(ColourClip::RedMpeg2Long));
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    filmFor(800, [] {});
    const QString timed = ColourClipFixture(ColourClip::BlueH264Short);
    const qint64 setAt = QDateTime::currentMSecsSinceEpoch() + 1500;
    player->Prepare(timed, setAt);
    bool started = false;
    filmFor(2600, [&] {
        // The engine's tick may open the clip before it polls the player.
        if (!started && QDateTime::currentMSecsSinceEpoch() >= setAt) {
            started = true;
            const qint64 openedAt = QDateTime::currentMSecsSinceEpoch();
            player->setFileName(timed);
            EXPECT_EQ(player->Open(), 0);
            player->Play();
            EXPECT_EQ(player->MediaState(), F_PLAYING);
            // A tick that lands on the set time may open a millisecond or two before the armed change is noted.
            EXPECT_LE(player->LastChangeMs(), openedAt + 5) << "the change is the one made at the set time";
            EXPECT_GE(player->LastChangeMs(), setAt - 5);
        }
        player->MediaState();
    });
    const std::vector<Seen> seen = film->sequence();
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Red, Seen::Blue})) << ScreenFilm::describe(seen) << film->timeline();
    qint64 firstBlue = 0;
    for (const ScreenFilm::Run &run : film->runs()) {
        if (run.seen == Seen::Blue) {
            firstBlue = run.fromMs;
            break;
        }
    }
    ASSERT_GT(firstBlue, 0);
    // A sample is taken after the frame it shows: blue seen before the set time
    // (beyond the clock's own grain) would be an early start.
    EXPECT_GE(firstBlue, setAt - 5);
    RecordProperty("first_frame_after_set_time_ms", int(firstBlue - setAt));
    std::printf("[          ] first frame %lld ms after the set time\n", static_cast<long long>(firstBlue - setAt));
}

// A prepared clip whose file goes before its time stays off the air: the clip
// on air plays on, and the Open at its time finds the file missing.
TEST_F(OnAirChange, PreparedClipWhoseFileGoesBeforeItsTimeStaysOffTheAir)
{
    player->setFileName(ColourClipFixture(ColourClip::RedMpeg2Long));
    ASSERT_EQ(player->Open(), 0);
    player->Play();
    QTemporaryDir dir;
    const QString timed = dir.filePath(QStringLiteral("blue.mp4"));
    ASSERT_TRUE(QFile::copy(ColourClipFixture(ColourClip::BlueH264Short), timed));
    const qint64 setAt = QDateTime::currentMSecsSinceEpoch() + 2500;
    player->Prepare(timed, setAt);
    filmFor(500, [&] { player->MediaState(); });
    ASSERT_TRUE(QFile::remove(timed));
    filmFor(3000, [&] { player->MediaState(); });
    EXPECT_EQ(film->sequence(), std::vector<Seen>{Seen::Red}) << film->timeline();
    EXPECT_TRUE(player->PreparedFile().isEmpty());
    player->setFileName(timed);
    EXPECT_EQ(player->Open(), -200);
    EXPECT_EQ(player->MediaState(), F_PLAYING);
}

}  // namespace
