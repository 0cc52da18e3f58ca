// Prints how a timed relay goes to air, filmed on the output monitor: set time
// -> first relayed frame, and a source's loss -> the filler on air. The live
// source is sent by gst-launch-1.0 to the loopback. Needs the two-monitor display.
#include "OnAirOutput.h"
#include "RelayFilm.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace {

// Takes the vector by value so sorting leaves the caller's samples in their order. Returns -1 when
// there are no samples, and the report then prints "-1 ms". For an even count it takes the upper
// middle value: with 4 samples it takes index 2 of the sorted list.
double median(std::vector<qint64> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

// -1 likewise stands for no samples; otherwise the largest value.
double worst(const std::vector<qint64> &values)
{
    return values.empty() ? -1 : double(*std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!HasOutputMonitor("relay_bench"))
        return 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QWidget output;
    // These three attributes make Qt paint nothing of its own in the output window, so the
    // player's picture on it is not overdrawn by a background.
    output.setAttribute(Qt::WA_NoSystemBackground);
    output.setAttribute(Qt::WA_OpaquePaintEvent);
    output.setAttribute(Qt::WA_PaintOnScreen);
    ShowOutputWindow(output);
    // Lets the window system map the output window for about 300 ms (30 rounds of 10 ms). Only
    // then are updates turned off and the window handle given to the player.
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    output.setUpdatesEnabled(false);

    std::vector<qint64> firstFrame, filler, back;
    // Each run makes a fresh player on the same output window and films the second screen. A
    // negative time in the result means that step was not seen, and that sample is left out. The
    // three lists can therefore hold different counts, which the report prints in brackets.
    for (int run = 0; run < runs; ++run) {
        TDSVodPlayer player;
        player.setHdmiHandle(qint64(output.winId()));
        if (!player.InitDevice())
            return 1;
        ScreenFilm film(QGuiApplication::screens().at(1));
        const RelayFilmResult result = FilmRelay(player, film);
        if (!result.ran) {
            std::fprintf(stderr, "relay_bench: the test source could not be started\n");
            return 1;
        }
        if (result.firstFrameAfterSetMs >= 0)
            firstFrame.push_back(result.firstFrameAfterSetMs);
        if (result.fillerAfterLossMs >= 0)
            filler.push_back(result.fillerAfterLossMs);
        if (result.relayAfterRestartMs >= 0)
            back.push_back(result.relayAfterRestartMs);
        std::printf("run %d: %s\n", run + 1, ScreenFilm::describe(result.seen).c_str());
    }
    std::printf("relay, %d runs, udp MPEG-TS 640x360 H.264 at 25 on the loopback, filmed on the output monitor\n", runs);
    std::printf("set time -> first relayed frame: median %.0f ms, worst %.0f ms (%zu)\n", median(firstFrame), worst(firstFrame),
                firstFrame.size());
    std::printf("source loss -> filler on air: median %.0f ms, worst %.0f ms (%zu)\n", median(filler), worst(filler),
                filler.size());
    std::printf("source back -> relay on air again: median %.0f ms, worst %.0f ms (%zu)\n", median(back), worst(back),
                back.size());
    return 0;
}
