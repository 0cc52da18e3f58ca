// On air with the real player: the playout core runs its 100 ms tick as the
// station does, over a schedule with a timed block every 8 seconds: a timed
// red MPEG-2 clip (2 s, 25 fps), then "顺播" a blue H.264 clip (0.8 s, 30 fps,
// no sound) and a green MPEG-1 clip with two sound tracks (1.5 s). The middle
// of the output monitor is filmed all the while. Prints: set time -> first
// frame of each timed entry (median and worst), frames of neither clip at each
// change, frames of the outgoing clip lost, and the CPU per second of media
// against gst-launch-1.0 playbin playing the same clips. Run on the
// two-monitor display:
//   scripts/virtual-display.sh -- build/bench/on_air_bench [blocks, default 10]
#include "BenchPlayout.h"
#include "MediaFixtures.h"
#include "OnAirOutput.h"
#include "PlaybinCpu.h"
#include "ScreenFilm.h"

#include "app/VodChannelPlayer.h"
#include "data/StationStartup.h"
#include "platform/Clock.h"
#include "player/DSVodPlayer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Seen = ScreenFilm::Seen;

constexpr int kBlockSeconds = 8;

struct Clip {
    Seen colour;
    double seconds;
    double frameMs;
};
const Clip kTimed{Seen::Red, 2.0, 40.0};
const Clip kSecond{Seen::Blue, 0.8, 1000.0 / 30};
const Clip kThird{Seen::Green, 1.5, 40.0};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

const Clip *clipOf(Seen colour)
{
    for (const Clip *clip : {&kTimed, &kSecond, &kThird}) {
        if (clip->colour == colour)
            return clip;
    }
    return nullptr;
}

struct Figures {
    std::vector<double> delays;        // set time -> first frame, ms
    std::vector<double> neitherFrames;  // at each change, in frames of the incoming clip
    std::vector<double> lostFrames;     // of the outgoing clip at each change
};

Figures analyse(const ScreenFilm &film, const std::vector<QDateTime> &setTimes)
{
    Figures figures;
    const std::vector<ScreenFilm::Run> runs = film.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ScreenFilm::Run &run = runs[i];
        if (run.seen == kTimed.colour) {
            for (const QDateTime &at : setTimes) {
                const qint64 delay = run.fromMs - at.toMSecsSinceEpoch();
                if (delay > -1000 && delay < 5000) {
                    figures.delays.push_back(double(delay));
                    break;
                }
            }
        }
        // A change: a clip's run, perhaps a run of neither, then the clip that follows it.
        const Clip *outgoing = clipOf(run.seen);
        if (!outgoing || outgoing == &kThird)
            continue;
        const Seen next = outgoing == &kTimed ? kSecond.colour : kThird.colour;
        std::size_t j = i + 1;
        qint64 neitherMs = 0;
        if (j < runs.size() && runs[j].seen == Seen::Neither)
            neitherMs = runs[j++].length();
        if (j >= runs.size() || runs[j].seen != next)
            continue;
        const Clip *incoming = clipOf(next);
        figures.neitherFrames.push_back(std::round(double(neitherMs) / incoming->frameMs));
        const double shownMs = double(run.length());
        figures.lostFrames.push_back(std::max(0.0, std::round((outgoing->seconds * 1000 - shownMs) / outgoing->frameMs)));
    }
    return figures;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    if (!HasOutputMonitor("on_air_bench"))
        return 1;
    QWidget output;
    ShowOutputWindow(output);

    const QString timedClip = ColourClipFixture(ColourClip::RedMpeg2);
    const QString secondClip = ColourClipFixture(ColourClip::BlueH264Short);
    const QString thirdClip = ColourClipFixture(ColourClip::GreenTwoAudio);
    if (timedClip.isEmpty() || secondClip.isEmpty() || thirdClip.isEmpty()) {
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
        const QDateTime at = first.addSecs(kBlockSeconds * b);
        setTimes.push_back(WholeSecond(at));
        ScheduleEntry timed = BenchRow(QStringLiteral("timed %1").arg(b), ModeTimedStart, timedClip, 2);
        timed.FixedTime = setTimes.back().time().toString("HH:mm:ss");
        program.push_back(timed);
        for (const QString &file : {secondClip, thirdClip})
            program.push_back(BenchRow(QStringLiteral("follower %1").arg(b), ModeSequence, file, 2));
    }
    AppendEndRow(program, false);
    SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, ".lst", clock.now().date()), clock.now());

    TDSVodPlayer player;
    player.setHdmiHandle(qint64(output.winId()));
    player.InitDevice();
    VodChannelPlayer channelPlayer(player);
    BenchPlayout playout(station, clock, channelPlayer);
    PlayoutCore &core = playout.core();
    playout.switchScheduleOn();

    // What filming alone costs, to take off the station's CPU below.
    ScreenFilm film(QGuiApplication::screens().at(1));
    const double filmCpuBefore = CpuSeconds(RUSAGE_SELF);
    for (int i = 0; i < 500; ++i) {
        film.sample();
        QThread::msleep(2);
    }
    const double filmCpuPerSample = (CpuSeconds(RUSAGE_SELF) - filmCpuBefore) / 500;
    film = ScreenFilm(QGuiApplication::screens().at(1));

    // Film every 2 ms; tick every 100 ms, as the station's timer does.
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    QDateTime nextTick = clock.now();
    const QDateTime end = setTimes.back().addSecs(kBlockSeconds);
    while (clock.now() < end) {
        film.sample();
        if (clock.now() >= nextTick) {
            core.Tick();
            QCoreApplication::processEvents();
            nextTick = nextTick.addMSecs(100);
        }
        QThread::msleep(2);
    }
    const double stationCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore - filmCpuPerSample * double(film.samples().size());

    const Figures figures = analyse(film, setTimes);
    const double mediaSeconds = blocks * (kTimed.seconds + kSecond.seconds + kThird.seconds);
    double playbin = 0;
    for (const QString &clip : {timedClip, secondClip, thirdClip})
        playbin += PlaybinCpuSeconds(clip, QStringLiteral("ximagesink")) * blocks;

    std::printf("on air with the real player, %d blocks of a timed MPEG-2 clip (2 s) and two \"顺播\" clips "
                "(H.264 0.8 s without sound, MPEG-1 1.5 s with two tracks), filmed on the output monitor\n",
                blocks);
    std::printf("set time -> first frame: median %.0f ms, worst %.0f ms (%zu starts)\n", median(figures.delays),
                worst(figures.delays), figures.delays.size());
    std::printf("frames of neither clip at a change: median %.0f, worst %.0f (%zu changes)\n", median(figures.neitherFrames),
                worst(figures.neitherFrames), figures.neitherFrames.size());
    std::printf("frames of the outgoing clip lost: median %.0f, worst %.0f\n", median(figures.lostFrames),
                worst(figures.lostFrames));
    std::printf("CPU per second of media: station %.3f s, gst-launch-1.0 playbin %.3f s (film's own %.2f s taken off)\n",
                stationCpu / mediaSeconds, playbin / mediaSeconds, filmCpuPerSample * double(film.samples().size()));
    return figures.delays.size() >= std::size_t(blocks) ? 0 : 1;
}
