/*
 * Runs PlayoutCore through seven simulated days of 100 ms ticks on a hand-set clock. Channel 0
 * plays through TimedPlayer, whose clips end once the clock has run the length encoded in each
 * file name. A StationClock is ticked once per simulated second alongside the core, so that
 * midnight changes are handled as in the station. Every player start is recorded with its time.
 * The test then checks that each timed block started once and on time, that filler played between
 * the blocks, and that the queue and the loaded program stay bounded.
 */
#include "PlayoutFixture.h"

#include "playout/PowerOff.h"
#include "playout/StationClock.h"

#include <QElapsedTimer>

namespace {

// A player whose clips end when the hand-set clock has run their length.
class TimedPlayer final : public ChannelPlayer {
public:
    explicit TimedPlayer(const FakeClock &clock) : clock_(clock) {}
    struct Start {
        QString file;
        QDateTime at;
    };
    std::vector<Start> starts;

    int DriverOK() const override { return 1; }
    int Open(const QString &file) override
    {
        file_ = file;
        // The length is the number between the last "-m" and the following '.'. For example,
        // "d0h5-m10.mpg" gives "10", so 10 × 60000 = 600000 ms.
        length_ = file.section("-m", -1).section('.', 0, 0).toLongLong() * 60000;
        opened_ = clock_.now();
        open_ = true;
        starts.push_back({file, opened_});
        return 0;
    }
    void Play() override {}
    void Pause() override {}
    void Close() override { open_ = false; }
    TSigmaStates MediaState() override
    {
        if (!open_)
            return F_CLOSED;
        // A clip counts as ended on the first state query at or after its length, so with 100 ms
        // ticks it ends at most one tick late.
        return opened_.msecsTo(clock_.now()) >= length_ ? F_ENDED : F_PLAYING;
    }
    // Names carry their length in minutes: "....-m7.mpg".
    qint64 MediaLength() const override { return length_; }
    qint64 Position() const override { return 0; }
    void SetPosition(qint64) override {}
    void SetVolume(int) override {}
    void SetAudioTrack(int) override {}
    int OutFormat() const override { return 0; }
    std::uint32_t OverlayColorKey() const override { return 0; }

private:
    const FakeClock &clock_;
    QString file_;
    qint64 length_ = 0;
    QDateTime opened_;
    bool open_ = false;
};

// StationClock needs something to start a power-off. This one does nothing, so a planned shutdown
// cannot end the run.
class NoPowerOff final : public PowerOffStarter {
public:
    void start() override {}
};

}  // namespace

// Seven days of 100 ms ticks: every hour a timed block of three clips, the
// manual playlist filling the rest of the hour.
TEST_F(PlayoutFixture, SimulatedWeekPlaysEveryTimedEntryOnceAndGrowsNothing)
{

    const QDate first(2013, 5, 6);
    clock.set(QDateTime(first, QTime(0, 0, 0)));
    makeStation();
    TimedPlayer timed(clock);
    // The core gets this single player for channel 0, so every start the core makes lands in
    // timed.starts.
    core = std::make_unique<PlayoutCore>(coreServices(), std::vector<ChannelPlayer *>{&timed});
    station.playout = core.get();

    for (int day = 0; day < 7; ++day) {
        clock.set(QDateTime(first.addDays(day), QTime(0, 0, 0)));
        ProgramSchedule rows;
        // Each hour has a 10-minute row fixed at hh:00:00 and two 5-minute rows with no start
        // time. The block lasts 20 minutes and leaves 40 minutes for the manual playlist.
        for (int hour = 0; hour < 24; ++hour) {
            const QString stem = QStringLiteral("d%1h%2").arg(day).arg(hour);
            rows.push_back(row(stem, 0, QTime(hour, 0).toString("HH:mm:ss"), "00:10:00", media(stem + "-m10.mpg")));
            rows.push_back(row(stem + "b", 2, "", "00:05:00", media(stem + "b-m5.mpg")));
            rows.push_back(row(stem + "c", 2, "", "00:05:00", media(stem + "c-m5.mpg")));
        }
        writeProgram(0, rows);
    }
    addManual(0, 1, "filler-a-m7");
    addManual(0, 2, "filler-b-m7");
    core->LoadManualList(0);
    // Writing the programs moved the clock to the last day, so it is set back to the first
    // midnight before today's schedule is loaded.
    clock.set(QDateTime(first, QTime(0, 0, 0)));
    core->LoadTodaySchedule(0);
    core->SwitchEngine(0, true);
    NoPowerOff powerOff;
    StationClock stationClock(station, powerOff, first);

    QElapsedTimer elapsed;
    elapsed.start();
    const QDateTime end(first.addDays(7), QTime(0, 0, 0));
    std::size_t maxQueue = 0;
    // 7 × 86400 s × 10 ticks per second gives 6,048,000 core ticks.
    for (qint64 tick = 0; clock.now() < end; ++tick) {
        // Every tenth tick, that is once per simulated second, the station clock runs. Its player
        // view reports a working driver with zero length and position.
        if (tick % 10 == 0)
            stationClock.tick(clock.now(), false, 0, false, [](int) { return ClockPlayerView{1, 0, 0}; });
        core->Tick();
        maxQueue = std::max<std::size_t>(maxQueue, std::size_t(core->channel(0).queue.size()));
        clock.advanceMSecs(100);
    }
    std::printf("[          ] a simulated week took %.1f s\n", double(elapsed.elapsed()) / 1000.0);

    std::map<QString, std::vector<QDateTime>> startsOf;
    int fillers = 0;
    for (const auto &start : timed.starts) {
        // completeBaseName drops the ".mpg" extension, so the keys look like "d0h5-m10".
        startsOf[QFileInfo(start.file).completeBaseName()].push_back(start.at);
        fillers += start.file.contains("filler");
    }
    for (int day = 0; day < 7; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const QString stem = QStringLiteral("d%1h%2").arg(day).arg(hour);
            const auto &starts = startsOf[stem + "-m10"];
            ASSERT_EQ(starts.size(), 1u) << stem.toStdString();
            const QDateTime due(first.addDays(day), QTime(hour, 0));
            EXPECT_GE(starts[0], due);
            // A timed clip may start late by up to 3000 ms, which is 30 ticks, but never early.
            EXPECT_LE(due.msecsTo(starts[0]), 3000) << stem.toStdString();
            EXPECT_EQ(startsOf[stem + "b-m5"].size(), 1u);
            EXPECT_EQ(startsOf[stem + "c-m5"].size(), 1u);
        }
    }
    // 7 × 24 × 2 = 336. A 40-minute gap holds five whole 7-minute filler clips, so at least two
    // per hour is a loose lower bound.
    EXPECT_GE(fillers, 7 * 24 * 2) << "the playlist fills the 40 minutes after every block";
    EXPECT_LE(maxQueue, 2u);
    EXPECT_EQ(rec().TimedStarts.size(), 24u);
    // After seven midnight reloads, the loaded program must still have one fixed size rather than
    // collect rows from earlier days.
    EXPECT_EQ(core->channel(0).program.size(), 73u);
    EXPECT_EQ(overlay.textSends, 1) << "the standing text is handed over once, not on every tick";
}
