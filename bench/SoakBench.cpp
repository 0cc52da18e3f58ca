// Soak run: short clips of mixed formats back to back on the real player, with
// the overlay library over the output window, for a given time. A timed block
// starts every 20 seconds: a timed MPEG-2 clip, then MPEG-1, H.264 and MPEG-4
// clips in sequence (3 s each), and in every fourth block a corrupt file that
// must fail without stopping the channel. The crawl gets a new text every
// minute; every clip brings its corner caption; the logo stays up.
// Prints resident memory and open file descriptors at the start and the end
// (and every ten minutes), clips started, clips failed and missed starts, and
// the alarms the on-air watch raised over ordinary clips (none is right).
//   scripts/virtual-display.sh -- build/bench/soak_bench [minutes, default 10]
#include "BenchPlayout.h"
#include "MediaFixtures.h"
#include "OnAirOutput.h"

#include "app/VodChannelPlayer.h"
#include "data/StationStartup.h"
#include "overlay/VestraOverlayLibrary.h"
#include "platform/Clock.h"
#include "player/DSVodPlayer.h"
#include "player/OutputTap.h"
#include "watch/OutputWatch.h"
#include "watch/WatchClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// A block is 20 s: a 3 s timed clip and three 3 s sequence clips take 12 s. The corrupt file in
// every fourth block adds 3 s more. That still leaves slack before the next set time.
constexpr int kBlockSeconds = 20;
constexpr int kClipSeconds = 3;
// A timed entry whose first frame comes later than this after its set time counts as missed.
constexpr int kMissedAfterMs = 2000;

// Reads the VmRSS line of /proc/self/status; for example, "VmRSS:   123456 kB" gives 123456.
// Returns -1 when the file cannot be opened or has no such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Counts the entries of /proc/self/fd. The System filter is needed so that links to sockets, pipes
// and devices are listed as well as plain files.
int openFileDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Counts what the core asks of the player and what the player answers.
class CountingPlayer final : public ChannelPlayer {
public:
    // Holds a reference, so the wrapped player must outlive this object. Every call is passed
    // straight through, and only Open is counted.
    explicit CountingPlayer(ChannelPlayer &player) : player_(player) {}
    // Opens that returned zero or more.
    int opened = 0;
    // Opens that returned a negative value; the report sets this count against the corrupt files
    // in the schedule.
    int failed = 0;

    int DriverOK() const override { return player_.DriverOK(); }
    int Open(const QString &file) override
    {
        const int result = player_.Open(file);
        // Picks one of the two counters by reference and increments it.
        ++(result < 0 ? failed : opened);
        return result;
    }
    void Play() override { player_.Play(); }
    void Pause() override { player_.Pause(); }
    void Close() override { player_.Close(); }
    TSigmaStates MediaState() override { return player_.MediaState(); }
    qint64 MediaLength() const override { return player_.MediaLength(); }
    qint64 Position() const override { return player_.Position(); }
    void SetPosition(qint64 ms) override { player_.SetPosition(ms); }
    void SetVolume(int volume) override { player_.SetVolume(volume); }
    void SetAudioTrack(int track) override { player_.SetAudioTrack(track); }
    int OutFormat() const override { return player_.OutFormat(); }
    std::uint32_t OverlayColorKey() const override { return player_.OverlayColorKey(); }

private:
    ChannelPlayer &player_;
};

// Prints the minutes since the run began with the current memory and descriptor counts. The flush
// makes each line appear at once when stdout goes to a file during a long run.
void printState(const char *when, double minutes)
{
    std::printf("%-6s %6.1f min: resident %ld KiB, %d file descriptors\n", when, minutes, residentKiB(), openFileDescriptors());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double minutes = argc > 1 ? std::max(1.0, atof(argv[1])) : 10.0;
    if (!HasOutputMonitor("soak_bench"))
        return 1;
    // Screen 1 is the output monitor. Its size is given to the playout for the overlays.
    const QRect outputRect = QGuiApplication::screens().at(1)->geometry();
    QWidget control;
    // Kept smaller than screen 0; its window id is handed to StartOverlays as the first window,
    // with the output window as the second.
    control.setGeometry(QGuiApplication::screens().at(0)->geometry().adjusted(0, 0, -600, -300));
    control.show();
    QWidget output;
    ShowOutputWindow(output);

    // The order matters. clips[0], the MPEG-2 clip, is the file of every timed entry, and the
    // frame loop recognises a timed start by this file name.
    const Media formats[] = {Media::Mpeg2Pal, Media::Mpeg1, Media::H264Ts, Media::Mpeg4Avi};
    QStringList clips;
    for (Media media : formats)
        clips << LongMediaFixture(media, kClipSeconds);
    const QString corrupt = MediaFixture(Media::Corrupt);
    // A fixture that could not be made comes back as an empty string.
    if (clips.contains(QString()) || corrupt.isEmpty()) {
        std::fputs("soak_bench: cannot make the clips\n", stderr);
        return 1;
    }

    QTemporaryDir root;
    StationPaths paths{root.filePath("prog/"), root.filePath("sys/"), root.filePath("lib/")};
    SystemClock clock;
    Station station;
    PrepareStation(station, paths, clock.now());
    // A semi-transparent logo (alpha 180), so the overlay has to blend it. It is saved in the
    // temporary root and set as channel 0's logo.
    QImage logo(160, 90, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 180));
    const QString logoFile = root.filePath("logo.png");
    logo.save(logoFile);
    station.channels[0].OsdLogoImage = logoFile;
    station.channels[0].VisibleLogo = true;

    // Blocks from a few seconds from now to the end of the run; none crosses midnight.
    const QDateTime first = clock.now().addSecs(5);
    const QDateTime end = first.addMSecs(qint64(minutes * 60000));
    std::vector<QDateTime> setTimes;
    ProgramSchedule program;
    int expectedFailures = 0;
    // Stops at the end of the run or at midnight, whichever comes first, because FixedTime holds
    // only a time of day. Example: with 10 minutes from 10:00:05, the set times are 10:00:05,
    // 10:00:25 and so on up to 10:09:45, which makes 30 blocks.
    for (QDateTime at = first; at < end && at.date() == first.date(); at = at.addSecs(kBlockSeconds)) {
        const int b = int(setTimes.size());
        setTimes.push_back(WholeSecond(at));
        ScheduleEntry timed = BenchRow(QStringLiteral("block %1").arg(b), ModeTimedStart, clips[0], kClipSeconds);
        timed.FixedTime = setTimes.back().time().toString("HH:mm:ss");
        program.push_back(timed);
        for (int i = 1; i < clips.size(); ++i)
            program.push_back(BenchRow(QStringLiteral("block %1 clip %2").arg(b).arg(i), ModeSequence, clips[i], kClipSeconds));
        // Blocks 3, 7, 11 and so on get the corrupt file; a 30-block run therefore expects 7
        // failures.
        if (b % 4 == 3) {
            program.push_back(BenchRow(QStringLiteral("block %1 corrupt").arg(b), ModeSequence, corrupt, kClipSeconds));
            ++expectedFailures;
        }
    }
    AppendEndRow(program, false);
    SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, ".lst", clock.now().date()), clock.now());

    TDSVodPlayer player;
    player.setHdmiHandle(qint64(output.winId()));
    player.InitDevice();
    // Shared with the player's output through WatchPlayerOutput. It is unregistered with nullptr
    // at the end of main.
    auto watch = std::make_shared<OutputWatch>();
    WatchPlayerOutput(player.PlayerNumber(), watch);
    VodChannelPlayer vodPlayer(player);
    // The chain is TDSVodPlayer inside VodChannelPlayer inside CountingPlayer, and the playout
    // drives the outermost one.
    CountingPlayer channelPlayer(vodPlayer);
    VestraOverlayLibrary overlay;

    BenchPlayout playout(station, clock, channelPlayer, &overlay, outputRect.size());
    PlayoutCore &core = playout.core();
    core.StartOverlays(control.winId(), output.winId());
    playout.switchScheduleOn();

    std::printf("soak: %.1f min, %zu timed blocks of %d clips (MPEG-2, MPEG-1, H.264 TS, MPEG-4 AVI; %d s each), "
                "a corrupt file in every fourth block, overlays on a %dx%d output\n",
                minutes, setTimes.size(), int(clips.size()), kClipSeconds, outputRect.width(), outputRect.height());
    printState("start", 0);
    const QDateTime runStart = clock.now();
    const long startResident = residentKiB();
    const int startDescriptors = openFileDescriptors();

    int started = 0;
    std::vector<bool> timedShown(setTimes.size(), false);
    // Together, graph, graphShown and lastPts find the first new frame after the player builds a
    // new graph, which counts as one clip started.
    const MediaGraph *graph = nullptr;
    bool graphShown = false;
    GstClockTime lastPts = GST_CLOCK_TIME_NONE;
    QDateTime nextTick = clock.now();
    QDateTime nextCrawl = clock.now();
    QDateTime nextReport = clock.now().addSecs(600);
    // Runs one block past the end, so the last block can play out before the counts are taken.
    const QDateTime stop = end.addSecs(kBlockSeconds);
    int crawls = 0;
    while (clock.now() < stop) {
        QCoreApplication::processEvents();
        const QDateTime now = clock.now();
        // nextTick advances by 100 ms from its own value, not from now. A late loop therefore
        // catches up with extra ticks instead of drifting.
        if (now >= nextTick) {
            core.Tick();
            nextTick = nextTick.addMSecs(100);
            const TPlayerProperty &rec = core.record(0);
            // The watch is told the channel should be on air only while it is on the automatic
            // schedule with PlayState 1 and an entry on air. Only then can its alarms count.
            watch->evaluate(WatchClockMs(), rec.AutoSchedule && rec.PlayState == 1 && core.channel(0).onAir.has_value());
        }
        if (now >= nextCrawl) {
            // The counter puts a different text on air each minute; the text mixes Latin and CJK
            // characters.
            overlay.SetScrollTextOSDRm(1, QStringLiteral("Soak run crawl text number %1 · 滚动字幕").arg(++crawls), 1, 4);
            nextCrawl = nextCrawl.addSecs(60);
        }
        if (now >= nextReport) {
            printState("now", double(runStart.msecsTo(now)) / 60000.0);
            nextReport = nextReport.addSecs(600);
        }
        // A changed graph pointer means the player opened another clip. The pointer is only
        // compared here.
        if (player.Graph() != graph) {
            graph = player.Graph();
            graphShown = false;
            lastPts = GST_CLOCK_TIME_NONE;
        }
        const GstClockTime pts = NewestFrame(player);
        // A frame counts only when its presentation time differs from the last one seen, so
        // repeats of the same picture are ignored.
        if (pts != GST_CLOCK_TIME_NONE && pts != lastPts) {
            lastPts = pts;
            if (!graphShown) {
                graphShown = true;
                ++started;
                // Only the timed MPEG-2 clip is checked. Any set time from 0 to 2000 ms before now
                // is marked shown; a first frame 2001 ms late leaves that block missed.
                if (player.FileName() == clips[0]) {
                    for (std::size_t b = 0; b < setTimes.size(); ++b) {
                        const qint64 late = setTimes[b].msecsTo(now);
                        if (late >= 0 && late <= kMissedAfterMs)
                            timedShown[b] = true;
                    }
                }
            }
        }
        // The 2 ms pause bounds how late a first frame can be noticed without spinning the CPU.
        QThread::msleep(2);
    }

    // Blocks never marked count as missed, including those whose clip never played.
    const int missed = int(std::count(timedShown.begin(), timedShown.end(), false));
    printState("end", double(runStart.msecsTo(clock.now())) / 60000.0);
    std::printf("resident memory: %ld KiB at the start, %ld KiB at the end (%+ld KiB)\n", startResident, residentKiB(),
                residentKiB() - startResident);
    std::printf("file descriptors: %d at the start, %d at the end\n", startDescriptors, openFileDescriptors());
    std::printf("clips started (first frame shown): %d; opened by the player: %d\n", started, channelPlayer.opened);
    std::printf("clips failed: %d (%d corrupt files in the schedule)\n", channelPlayer.failed, expectedFailures);
    std::printf("missed starts (first frame later than %d ms after the set time, or never): %d of %zu\n", kMissedAfterMs,
                missed, setTimes.size());
    std::printf("on-air watch alarms over ordinary clips: black %llu, freeze %llu, silence %llu, stall %llu\n",
                static_cast<unsigned long long>(watch->raisedCount(WatchKind::Black)),
                static_cast<unsigned long long>(watch->raisedCount(WatchKind::Freeze)),
                static_cast<unsigned long long>(watch->raisedCount(WatchKind::Silence)),
                static_cast<unsigned long long>(watch->raisedCount(WatchKind::Stall)));
    // Unregisters the watch from the player's output before the player and the watch are
    // destroyed.
    WatchPlayerOutput(player.PlayerNumber(), nullptr);
    core.StopOverlays();
    return 0;
}
