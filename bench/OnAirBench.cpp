// On air with the real player: the playout core runs its 100 ms tick as the
// station does, over a schedule with a timed block every 8 seconds: a timed
// red MPEG-2 clip (2 s, 25 fps), then "顺播" a blue H.264 clip (0.8 s, 30 fps,
// no sound) and a green MPEG-1 clip with two sound tracks (1.5 s); every other
// block then a blue MPEG-2 clip of 10 s, which the next block cuts into. The middle
// of the output monitor is filmed all the while. Prints: set time -> first
// frame of each timed entry from a black output (median and worst), frames of
// neither clip at each change, frames of the outgoing clip lost, the time the
// block's last clip loses at its end (nothing follows it), and the CPU per second of media
// against gst-launch-1.0 playbin playing the same clips. Run on the
// two-monitor display:
//   scripts/virtual-display.sh -- build/bench/on_air_bench [blocks, default 30]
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
    std::vector<double> delays;           // set time -> first frame, ms, from a black output
    std::vector<double> delaysAfterClip;  // the same, cutting into a clip on air
    std::vector<double> neitherFrames;  // at each change, in frames of the incoming clip
    std::vector<double> lostFrames;     // of the outgoing clip at each change
    std::vector<double> lastClipLostMs;  // of the block's last clip, which nothing follows
};

Figures analyse(const ScreenFilm &film, const std::vector<QDateTime> &setTimes)
{
    Figures figures;
    const std::vector<ScreenFilm::Run> runs = film.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ScreenFilm::Run &run = runs[i];
        if (run.seen == kTimed.colour) {
            const bool afterClip = i > 0 && runs[i - 1].seen != Seen::Neither;
            for (const QDateTime &at : setTimes) {
                const qint64 delay = run.fromMs - at.toMSecsSinceEpoch();
                if (delay > -1000 && delay < 5000) {
                    (afterClip ? figures.delaysAfterClip : figures.delays).push_back(double(delay));
                    break;
                }
            }
        }
        // A change: a clip's run, perhaps a run of neither, then the clip that follows it.
        const Clip *outgoing = clipOf(run.seen);
        if (outgoing == &kThird && i + 1 < runs.size() && runs[i + 1].seen == Seen::Neither)
            figures.lastClipLostMs.push_back(std::max(0.0, kThird.seconds * 1000 - double(run.length())));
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
    const int blocks = argc > 1 ? std::max(2, atoi(argv[1])) : 30;
    if (!HasOutputMonitor("on_air_bench"))
        return 1;
    QWidget output;
    ShowOutputWindow(output);

    const QString timedClip = ColourClipFixture(ColourClip::RedMpeg2);
    const QString secondClip = ColourClipFixture(ColourClip::BlueH264Short);
    const QString thirdClip = ColourClipFixture(ColourClip::GreenTwoAudio);
    const QString fillerClip = ColourClipFixture(ColourClip::BlueMpeg2);
    if (timedClip.isEmpty() || secondClip.isEmpty() || thirdClip.isEmpty() || fillerClip.isEmpty()) {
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
        // Every other block ends on a long clip that the next timed entry cuts into.
        if (b % 2 == 1)
            program.push_back(BenchRow(QStringLiteral("filler %1").arg(b), ModeSequence, fillerClip, 10));
    }
    AppendEndRow(program, false);
    SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, ".lst", clock.now().date()), clock.now());

    auto player = std::make_unique<TDSVodPlayer>();
    player->setHdmiHandle(qint64(output.winId()));
    player->InitDevice();
    VodChannelPlayer channelPlayer(std::move(player));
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
    const double blockMedia = kTimed.seconds + kSecond.seconds + kThird.seconds;
    const double fillerShown = kBlockSeconds - blockMedia;  // of the filler's 10 s, until the next block cuts in
    const double mediaSeconds = blocks * blockMedia + (blocks / 2) * fillerShown;
    double playbin = 0;
    for (const QString &clip : {timedClip, secondClip, thirdClip})
        playbin += PlaybinCpuSeconds(clip, QStringLiteral("ximagesink")) * blocks;
    playbin += PlaybinCpuSeconds(fillerClip, QStringLiteral("ximagesink")) * (blocks / 2) * fillerShown / 10;

    std::printf("on air with the real player, %d blocks of a timed MPEG-2 clip (2 s) and two \"顺播\" clips "
                "(H.264 0.8 s without sound, MPEG-1 1.5 s with two tracks), filmed on the output monitor\n",
                blocks);
    std::printf("set time -> first frame, from black: median %.0f ms, worst %.0f ms (%zu starts)\n",
                median(figures.delays), worst(figures.delays), figures.delays.size());
    std::printf("set time -> first frame, cutting into a clip: median %.0f ms, worst %.0f ms (%zu starts)\n",
                median(figures.delaysAfterClip), worst(figures.delaysAfterClip), figures.delaysAfterClip.size());
    std::printf("frames of neither clip at a change: median %.0f, worst %.0f (%zu changes)\n", median(figures.neitherFrames),
                worst(figures.neitherFrames), figures.neitherFrames.size());
    std::printf("frames of the outgoing clip lost: median %.0f, worst %.0f\n", median(figures.lostFrames),
                worst(figures.lostFrames));
    std::printf("last clip of a block (nothing follows it): ms lost at its end: median %.0f, worst %.0f (%zu blocks)\n",
                median(figures.lastClipLostMs), worst(figures.lastClipLostMs), figures.lastClipLostMs.size());
    std::printf("CPU per second of media: station %.3f s, gst-launch-1.0 playbin %.3f s (film's own %.2f s taken off)\n",
                stationCpu / mediaSeconds, playbin / mediaSeconds, filmCpuPerSample * double(film.samples().size()));
    return figures.delays.size() + figures.delaysAfterClip.size() >= std::size_t(blocks) ? 0 : 1;
}
