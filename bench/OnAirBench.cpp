// On air with the real player: the playout core runs its 100 ms tick as the
// station does, over a schedule with a timed block every 10 seconds (a timed
// 4-second clip followed by a "顺播" one). Prints, over the blocks: the delay
// from each timed entry's set time to its first frame on the output window,
// and the gap between the last frame of the timed clip and the first frame of
// the clip after it. Run on the two-monitor display:
//   scripts/virtual-display.sh -- build/bench/on_air_bench [blocks]
#include "MediaFixtures.h"
#include "OnAirOutput.h"

#include "app/VodChannelPlayer.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "data/StationStartup.h"
#include "platform/Clock.h"
#include "player/DSVodPlayer.h"
#include "playout/PlayoutCore.h"
#include "support/FakeCardOverlay.h"
#include "support/QuietPlayoutView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(2, atoi(argv[1])) : 5;
    if (!HasOutputMonitor("on_air_bench"))
        return 1;
    QWidget output;
    ShowOutputWindow(output);

    const QString timedClip = LongMediaFixture(Media::Mpeg2Pal, 4);
    const QString followerClip = LongMediaFixture(Media::Mpeg1, 4);
    if (timedClip.isEmpty() || followerClip.isEmpty()) {
        std::fputs("on_air_bench: cannot make the clips\n", stderr);
        return 1;
    }

    QTemporaryDir root;
    StationPaths paths{root.filePath("prog/"), root.filePath("sys/"), root.filePath("lib/")};
    SystemClock clock;
    Station station;
    PrepareStation(station, paths, clock.now());
    const QDateTime first = clock.now().addSecs(4);
    std::vector<QDateTime> setTimes;
    ProgramSchedule program;
    for (int b = 0; b < blocks; ++b) {
        const QDateTime at = first.addSecs(10 * b);
        setTimes.push_back(QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second())));
        ScheduleEntry timed;
        timed.Name = QStringLiteral("timed %1").arg(b);
        timed.Mode = ScheduleModeWords().at(ModeTimedStart);
        timed.FixedTime = setTimes.back().time().toString("HH:mm:ss");
        timed.Duration = QStringLiteral("00:00:04");
        timed.FileName = timedClip;
        timed.Balance = QStringLiteral("2");
        timed.TotalFrame = QStringLiteral("100");
        ScheduleEntry follower = timed;
        follower.Name = QStringLiteral("follower %1").arg(b);
        follower.Mode = ScheduleModeWords().at(ModeSequence);
        follower.FixedTime.clear();
        follower.FileName = followerClip;
        program.push_back(timed);
        program.push_back(follower);
    }
    AppendEndRow(program, false);
    SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, ".lst", clock.now().date()), clock.now());

    TDSVodPlayer player;
    player.setHdmiHandle(qint64(output.winId()));
    player.InitDevice();
    VodChannelPlayer channelPlayer(player);
    QuietPlayoutView view;
    FakeCardOverlay card;
    PlayoutCore::Services services;
    services.station = &station;
    services.clock = &clock;
    services.view = &view;
    services.cardOverlay = &card;
    PlayoutCore core(services, {&channelPlayer});
    core.LoadTodaySchedule(0);
    station.channels[0].AutoSchedule = true;
    station.channels[0].ScheduleActive = true;

    // Poll every 2 ms; tick every 100 ms, as the station's timer does.
    std::vector<double> delays, gaps;
    const MediaGraph *graph = nullptr;
    bool graphShown = false;
    QDateTime lastFrameOfPrevious, lastFrameNow;
    GstClockTime lastPts = GST_CLOCK_TIME_NONE;
    QDateTime nextTick = clock.now();
    const QDateTime end = setTimes.back().addSecs(10);
    while (clock.now() < end) {
        QCoreApplication::processEvents();
        if (clock.now() >= nextTick) {
            core.Tick();
            nextTick = nextTick.addMSecs(100);
        }
        if (player.Graph() != graph) {
            graph = player.Graph();
            graphShown = false;
            lastFrameOfPrevious = lastFrameNow;
            lastPts = GST_CLOCK_TIME_NONE;
        }
        const GstClockTime pts = NewestFrame(player);
        if (pts != GST_CLOCK_TIME_NONE && pts != lastPts) {
            lastPts = pts;
            lastFrameNow = clock.now();
            if (!graphShown) {
                graphShown = true;
                const bool timed = player.FileName() == timedClip;
                if (timed) {
                    const auto setTime = std::find_if(setTimes.begin(), setTimes.end(), [&](const QDateTime &t) {
                        return t.msecsTo(lastFrameNow) >= 0 && t.msecsTo(lastFrameNow) < 5000;
                    });
                    if (setTime != setTimes.end())
                        delays.push_back(double(setTime->msecsTo(lastFrameNow)));
                } else if (lastFrameOfPrevious.isValid()) {
                    gaps.push_back(double(lastFrameOfPrevious.msecsTo(lastFrameNow)));
                }
            }
        }
        QThread::msleep(2);
    }

    std::printf("on air with the real player, %d blocks\n", blocks);
    std::printf("set time -> first frame of the timed entry: median %.0f ms (%zu starts)\n", median(delays), delays.size());
    std::printf("last frame of a clip -> first frame of the next: median %.0f ms (%zu changes)\n", median(gaps), gaps.size());
    return delays.empty() ? 1 : 0;
}
