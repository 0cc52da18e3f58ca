// Cost of one engine tick in the configurations the station runs, each
// channel with a 1,000-row program schedule (a timed block every ten rows) and
// a 200-row overlay schedule, clips playing:
//   - the HD output (a second monitor): one channel, overlays maintained on
//     the 1920x1080 output;
//   - no output window: 1 or 10 channels, no overlay library (the station
//     drives it only over the output window).
#include "data/ScheduleFiles.h"
#include "data/StationStartup.h"
#include "playout/PlayoutCore.h"
#include "support/FakeCardOverlay.h"
#include "support/QuietPlayoutView.h"
#include "support/FakeChannelPlayer.h"
#include "support/FakeClock.h"
#include "support/FakeOverlayLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds a fresh station in a temporary directory for each run, saves schedules for every channel,
// then times Tick alone while a fake clock advances.
void EngineTick(benchmark::State &state)
{
    // Argument 0 is the channel count; argument 1 is nonzero for the HD-output case.
    const int channels = int(state.range(0));
    const bool hdOutput = state.range(1) != 0;
    QTemporaryDir root;
    const QDateTime start(QDate(2013, 5, 7), QTime(6, 0, 0));
    FakeClock clock(start);
    StationPaths paths{root.filePath("prog/"), root.filePath("sys/"), root.filePath("lib/")};
    QDir().mkpath(paths.systemDir);
    QFile config(paths.configFile());
    config.open(QIODevice::WriteOnly);
    // The config file holds only the channel count and is written before PrepareStation is called.
    config.write("[Common]\r\nChannels=" + QByteArray::number(channels) + "\r\n");
    config.close();
    Station station;
    PrepareStation(station, paths, start);

    for (int c = 0; c < channels; ++c) {
        ProgramSchedule program;
        for (int r = 0; r < 1000; ++r) {
            ScheduleEntry e;
            e.Name = QStringLiteral("clip %1").arg(r);
            // Every tenth row is timed with mode word 0 and the rest use word 2; row r is fixed at
            // r × 80 s after midnight, so row 10 gives 00:13:20 and row 990 gives 22:00:00.
            const bool timed = r % 10 == 0;
            e.Mode = ScheduleModeWords().at(timed ? 0 : 2);
            e.FixedTime = timed ? QTime(0, 0).addSecs(r * 80).toString("HH:mm:ss") : QString();
            e.Duration = QStringLiteral("00:01:00");
            e.FileName = root.filePath("clip.mpg");
            e.Balance = QStringLiteral("0");
            e.TotalFrame = QStringLiteral("1500");
            program.push_back(e);
        }
        AppendEndRow(program, false);
        SaveProgramSchedule(program, ScheduleFileName(station, c, 0, 0, true, ".lst", start.date()), start);
        OsdSchedule osd;
        for (int r = 0; r < 200; ++r) {
            OsdEntry e;
            // Overlay rows start every 400 s; row 199 starts at 79,600 s, which is 22:06:40.
            e.StartTime = QTime(0, 0).addSecs(r * 400).toString("HH:mm:ss");
            e.Mode = kOsdTimeMode;
            e.Seconds = QStringLiteral("60");
            e.Passes = QStringLiteral("0");
            e.Content = QStringLiteral("滚动字幕 %1").arg(r);
            e.Kind = QStringLiteral("0");
            osd.push_back(e);
        }
        SaveOsdSchedule(osd, ScheduleFileName(station, c, 0, 0, true, ".osd", start.date()));
        // Every channel is switched to automatic, active schedule in state 1 before the core is
        // built.
        station.channels[std::size_t(c)].AutoSchedule = true;
        station.channels[std::size_t(c)].ScheduleActive = true;
        station.channels[std::size_t(c)].PlayState = 1;
    }

    // The players are declared before core, so they are destroyed after it and the raw pointers in
    // raw stay valid for the core's whole life.
    std::vector<std::unique_ptr<FakeChannelPlayer>> players;
    std::vector<ChannelPlayer *> raw;
    for (int c = 0; c < channels; ++c) {
        players.push_back(std::make_unique<FakeChannelPlayer>());
        players.back()->state = F_PLAYING;
        raw.push_back(players.back().get());
    }
    QuietPlayoutView view;
    FakeCardOverlay card;
    FakeOverlayLibrary overlay;
    PlayoutCore::Services services;
    services.station = &station;
    services.clock = &clock;
    services.view = &view;
    services.cardOverlay = &card;
    // Without HD output, overlay and outputSize keep their defaults, so no overlay library is
    // attached.
    if (hdOutput) {
        services.overlay = &overlay;
        services.outputSize = QSize(1920, 1080);
    }
    PlayoutCore core(services, raw);
    for (int c = 0; c < channels; ++c) {
        // Each channel's program and overlay schedules are marked as saved before the first Tick.
        core.scheduleSaved(c);
        core.overlayScheduleSaved(c);
    }
    // This first Tick loads the schedules outside the timed loop, so only steady-state ticks are
    // measured.
    core.Tick();  // loads the schedules

    for (auto _ : state) {
        // Each iteration advances the fake clock by 100 ms, one station tick.
        clock.advanceMSecs(100);
        core.Tick();
    }
    // For one channel the suffix is empty, giving "1 channel"; for ten it gives "10 channels".
    state.SetLabel(QStringLiteral("%1, %2 channel%3 x (1000 program rows, 200 overlay rows)")
                       .arg(hdOutput ? QStringLiteral("HD output 1920x1080 with overlays") : QStringLiteral("no output window, no overlays"))
                       .arg(channels)
                       .arg(QLatin1String(channels == 1 ? "" : "s"))
                       .toStdString());
}

}  // namespace

// Three configurations run: one channel with HD output, one channel without, and ten channels
// without; times are reported in microseconds.
BENCHMARK(EngineTick)->ArgNames({"channels", "hd"})->Args({1, 1})->Args({1, 0})->Args({10, 0})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The Qt application object is created before the benchmarks run, so it exists during every
    // run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
