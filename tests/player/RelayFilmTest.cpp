// Films the output window through a relay: at its set time, its source
// killed (filler within a second) and restarted (back on the relay).
#include "PlayerWaits.h"
#include "RelayFilm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Seen = ScreenFilm::Seen;

TEST(RelayOnAir, CutsInAtItsSetTimeFillsWhenTheSourceGoesAndComesBack)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor display";
    QScreen *screen = QGuiApplication::screens().at(1);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_PaintOnScreen);
    window.setGeometry(screen->geometry());
    window.show();
    Pump(300);
    window.setUpdatesEnabled(false);
    TDSVodPlayer player;
    player.setHdmiHandle(qint64(window.winId()));
    ASSERT_TRUE(player.InitDevice());
    ScreenFilm film(screen);

    const RelayFilmResult result = FilmRelay(player, film);
    ASSERT_TRUE(result.ran) << "the test source could not be started";
    EXPECT_EQ(result.seen, (std::vector<Seen>{Seen::Red, Seen::Green, Seen::Blue, Seen::Green}))
        << ScreenFilm::describe(result.seen) << result.timeline;
    // A sample is taken after the frame it shows. The source's valves open
    // ahead of the set time by the latency its graph reports; what it shows
    // lags a few frames more than it reports (measured 150-240 ms late).
    EXPECT_GE(result.firstFrameAfterSetMs, -5) << result.timeline;
    EXPECT_LE(result.firstFrameAfterSetMs, 400) << result.timeline;
    EXPECT_LT(result.changeNotedAfterSetMs, 0) << "the player cut to the source by itself, not at the engine's tick";
    EXPECT_GE(result.fillerAfterLossMs, 0);
    EXPECT_LE(result.fillerAfterLossMs, 1000) << "the filler within a second of the loss" << result.timeline;
    EXPECT_GT(result.relayAfterRestartMs, 0) << "back on the relay once it sends again" << result.timeline;
    std::printf("[          ] relay: change noted %lld ms after the set time\n", static_cast<long long>(result.changeNotedAfterSetMs));
    std::printf("[          ] relay: first frame %lld ms after the set time, filler %lld ms after the loss, "
                "back %lld ms after the restart\n",
                static_cast<long long>(result.firstFrameAfterSetMs), static_cast<long long>(result.fillerAfterLossMs),
                static_cast<long long>(result.relayAfterRestartMs));
}

}  // namespace
