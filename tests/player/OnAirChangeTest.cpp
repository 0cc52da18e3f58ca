// Films the output window across changes of clips: each sample of the middle
// of the output monitor is red, blue, green (the colour clips) or neither.
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class Seen { Neither, Red, Blue, Green };

Seen classify(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > 160 && g < 90 && b < 90)
        return Seen::Red;
    if (b > 160 && r < 90 && g < 90)
        return Seen::Blue;
    if (g > 90 && r < 70 && b < 70)
        return Seen::Green;
    return Seen::Neither;
}

const char *name(Seen s)
{
    switch (s) {
    case Seen::Red:
        return "red";
    case Seen::Blue:
        return "blue";
    case Seen::Green:
        return "green";
    case Seen::Neither:
        break;
    }
    return "neither";
}

struct Sample {
    qint64 atMs;  // wall clock
    Seen seen;
};

// The runs of what the film saw, from the first clip's first frame on.
std::vector<Seen> runs(const std::vector<Sample> &film)
{
    std::vector<Seen> out;
    for (const Sample &s : film) {
        if (out.empty() && s.seen == Seen::Neither)
            continue;
        if (out.empty() || out.back() != s.seen)
            out.push_back(s.seen);
    }
    return out;
}

std::string describe(const std::vector<Seen> &seen)
{
    std::string text;
    for (Seen s : seen)
        text += std::string(name(s)) + " ";
    return text;
}

class OnAirChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two-monitor display";
        screen = QGuiApplication::screens().at(1);
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_NativeWindow);
        window->setAttribute(Qt::WA_NoSystemBackground);
        window->setAttribute(Qt::WA_OpaquePaintEvent);
        window->setAttribute(Qt::WA_PaintOnScreen);
        window->setGeometry(screen->geometry());
        window->show();
        Pump(300);
        window->setUpdatesEnabled(false);
        player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(qint64(window->winId()));
        ASSERT_TRUE(player->InitDevice());
        for (ColourClip clip : {ColourClip::RedMpeg2, ColourClip::BlueH264Short, ColourClip::GreenTwoAudio,
                                ColourClip::RedMpeg2Long})
            ASSERT_FALSE(ColourClipFixture(clip).isEmpty());
    }

    void sample()
    {
        const QRect g = screen->geometry();
        const QImage shot = screen->grabWindow(0, g.width() / 2, g.height() / 2, 2, 2).toImage();
        film.push_back({QDateTime::currentMSecsSinceEpoch(), shot.isNull() ? Seen::Neither : classify(shot.pixel(0, 0))});
    }

    // Films for ms while polling the player every 100 ms as the engine does;
    // onPoll runs at each poll.
    template <typename OnPoll>
    void filmFor(int ms, OnPoll onPoll)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 nextPoll = 0;
        while (clock.elapsed() < ms) {
            sample();
            if (clock.elapsed() >= nextPoll) {
                nextPoll += 100;
                onPoll();
                QCoreApplication::processEvents();
            }
            QThread::msleep(2);
        }
    }

    // Each run of the film with its length, for a failure's message.
    std::string timeline() const
    {
        std::string text = "\n";
        for (std::size_t i = 0; i < film.size();) {
            std::size_t j = i;
            while (j < film.size() && film[j].seen == film[i].seen)
                ++j;
            const qint64 last = j < film.size() ? film[j].atMs : film.back().atMs;
            text += std::string(name(film[i].seen)) + " " + std::to_string(last - film[i].atMs) + " ms (" +
                    std::to_string(j - i) + " samples)\n";
            i = j;
        }
        return text;
    }

    QScreen *screen = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TDSVodPlayer> player;
    std::vector<Sample> film;
};

// Three clips of different formats, sizes, rates and audio (one shorter than
// a second, one without sound, one with two tracks) follow one another as the
// engine orders them: at F_ENDED it opens and plays the next one, which the
// player had prepared.
// Both films still show frames of neither clip: the prepared graph's sink
// clears the shared output window when it starts and when it is torn down.
// The station keeps prepared changes off (see VodChannelPlayer::Prepare)
// until these pass; run them with --gtest_also_run_disabled_tests.
TEST_F(OnAirChange, DISABLED_SequenceChangesWithoutAFrameOfNeitherClip)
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
    const std::vector<Seen> seen = runs(film);
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Red, Seen::Blue, Seen::Green})) << describe(seen) << timeline();
}

// A prepared clip with a set time goes to air by itself at that time; the
// engine's Open and Play at its next tick find it there and leave it alone.
TEST_F(OnAirChange, DISABLED_TimedStartCutsInAtItsSetTime)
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
        player->MediaState();
        if (!started && QDateTime::currentMSecsSinceEpoch() >= setAt) {
            started = true;
            player->setFileName(timed);
            EXPECT_EQ(player->Open(), 0);
            player->Play();
            EXPECT_EQ(player->MediaState(), F_PLAYING);
        }
    });
    const std::vector<Seen> seen = runs(film);
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Red, Seen::Blue})) << describe(seen) << timeline();
    qint64 firstBlue = 0;
    for (const Sample &s : film) {
        if (s.seen == Seen::Blue) {
            firstBlue = s.atMs;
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

}  // namespace
