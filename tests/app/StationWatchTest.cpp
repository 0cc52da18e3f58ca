// The on-air watch raised where people see it: the channel page's state, the
// as-run log beside the clip, the DTR line, and the published status.
#include "app/StationWatch.h"
#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"
#include "playout/AsRunLog.h"
#include "playout/PlayoutFixture.h"
#include "support/FakeSerialPort.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A 64x36 picture of uniform luma; flat(16) serves as black and flat(100) as the base of a moving
// one.
LumaPicture flat(std::uint8_t y)
{
    return {64, 36, std::vector<std::uint8_t>(64 * 36, y)};
}

// Every seventh sample changes with step, so successive samples never match: sample 0 is 100 at
// step 0 and 113 at step 1, and the values stay within 100..219.
LumaPicture moving(int step)
{
    LumaPicture p = flat(100);
    for (int i = 0; i < 64 * 36; i += 7)
        p.luma[std::size_t(i)] = std::uint8_t(100 + (i + step * 13) % 120);
    return p;
}

// One channel with a 2 s black threshold, a refused 99999 freeze value and DTR signalling, a page
// whose first widget is the alert label, and a clip on air with the engine running.
class StationWatchTest : public PlayoutFixture {
protected:
    void SetUp() override
    {
        makeStation(1);
        ProfileFile ini(station.paths.configFile());
        ini.writeString(QStringLiteral("Channel0"), QStringLiteral("WatchBlack"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("Channel0"), QStringLiteral("WatchFreeze"), QStringLiteral("99999"));
        ini.writeString(QStringLiteral("Channel0"), QStringLiteral("WatchDtr"), QStringLiteral("1"));
        ASSERT_TRUE(ini.save());
        auto *layout = new QVBoxLayout(&page);
        auto *alert = new QLabel(&page);
        alert->setObjectName(QStringLiteral("LabelAlert"));
        layout->addWidget(alert);
        // The fake port is open before the watch is built, so the watch can raise and drop its DTR
        // line.
        ASSERT_TRUE(port.open(QStringLiteral("COM1")));
        rec().AutoSchedule = true;
        rec().PlayState = 1;
        AsRunEntry onAir;
        onAir.name = QStringLiteral("Evening news");
        onAir.file = media(QStringLiteral("news.mpg"));
        onAir.firstFrame = clock.now();
        core->channel(0).onAir = onAir;
        watch = std::make_unique<StationWatch>(station, *core, clock, std::vector<StationWatch::Channel>{{-1, &port, &page}},
                                               &board);
    }

    // Plays ms of output through the channel's watch: a picture and a sound
    // buffer every 40 ms, a tick every 250 ms, the wall clock alongside.
    void play(qint64 ms, const std::function<LumaPicture(int)> &picture)
    {
        // Steps in 10 ms; for play(3000) from elapsed 0 there are frames at 0, 40 … 2960, pictures
        // every 200 ms (now 200 passes step 5), and ticks at 0, 250 … 2750.
        for (qint64 t = 0; t < ms; t += 10) {
            const qint64 now = elapsed + t;
            if (now % 40 == 0) {
                watch->watch(0)->frameShown(now);
                watch->watch(0)->soundLevel(now, -10);
                if (now % 200 == 0)
                    watch->watch(0)->pictureSampled(now, picture(int(now / 40)));
            }
            if (now % 250 == 0) {
                // Moving the wall clock with the simulated time makes alarm times and as-run lines
                // follow the frames.
                clock.set(start.addMSecs(now));
                watch->tick(now);
            }
        }
        // elapsed carries over so each play() continues the timeline of the previous one.
        elapsed += ms;
    }

    QByteArray asRun() const
    {
        // The as-run file is named for the clock's current day and channel 0; an unreadable file
        // reads as empty.
        QFile log(AsRunFileName(station, 0, clock.now().date()));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    QWidget page;
    FakeSerialPort port{{1}};
    StatusBoard board;
    std::unique_ptr<StationWatch> watch;
    QDateTime start = clock.now();
    qint64 elapsed = 0;
};

TEST_F(StationWatchTest, ABlackStretchShowsOnThePageDrivesDtrAndGoesToTheAsRunLog)
{
    QLabel *state = watch->stateLabel(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->accessibleName(), LanguageText("WatchStateName"));
    EXPECT_EQ(page.layout()->indexOf(state), 1) << "under the alert line";
    // The refused freeze duration is reported and its default stands.
    ASSERT_EQ(watch->problems().size(), 1);
    EXPECT_TRUE(watch->problems()[0].contains(QStringLiteral("99999")));

    play(3000, moving);
    EXPECT_EQ(state->text(), LanguageText("WatchOutputGood"));
    // Black starts at elapsed 3000 and lasts 3 s, past the 2 s threshold.
    play(3000, [](int) { return flat(16); });
    EXPECT_TRUE(state->text().startsWith(LanguageText("WatchAlarmBlack"))) << state->text().toStdString();
    EXPECT_EQ(state->palette().color(QPalette::Window), QColor(0xc0, 0x10, 0x10));
    EXPECT_TRUE(port.dtrRaised);
    const QByteArray json = StatusJson(*board.latest());
    // The alarm's since time is start plus 3 s, when the black began, not when the threshold was
    // reached.
    EXPECT_TRUE(json.contains("\"alarms\":[{\"kind\":\"black\",\"since\":\"2013-05-07T07:59:03")) << json.constData();
    EXPECT_TRUE(json.contains("\"clip\":\"Evening news\""));
    // Nothing is logged while the alarm is still up.
    EXPECT_TRUE(asRun().isEmpty()) << "written once the alarm has ended";

    play(2000, moving);
    EXPECT_EQ(state->text(), LanguageText("WatchOutputGood"));
    EXPECT_FALSE(port.dtrRaised);
    EXPECT_EQ(port.log.back(), "dtr off");
    const QList<QByteArray> lines = asRun().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The line runs from 07:59:03.000, the start of the black, to 07:59:06, when moving pictures
    // came back at elapsed 6000; lines[0] is not the entry.
    EXPECT_TRUE(lines[1].startsWith("2013-05-07 07:59:03.000,2013-05-07 07:59:06")) << lines[1].constData();
    EXPECT_TRUE(lines[1].contains("news.mpg")) << "beside the clip it happened in";
    EXPECT_TRUE(lines[1].trimmed().endsWith(",alarm"));
    // The published counter shows exactly one black alarm on channel 0.
    EXPECT_TRUE(StatusMetrics(*board.latest()).contains("ravelle_alarms_raised_total{channel=\"0\",kind=\"black\"} 1"));
}

// With the engine off, or the channel stopped, black is what the schedule means: nothing rises.
TEST_F(StationWatchTest, AChannelWithItsEngineOffOrStoppedIsNotWatched)
{
    // First the engine is off with the channel playing, then the engine runs with the channel
    // stopped; 5 s of black would otherwise pass the 2 s threshold.
    for (const bool engineOff : {true, false}) {
        rec().AutoSchedule = !engineOff;
        rec().PlayState = engineOff ? 1 : -1;
        play(5000, [](int) { return flat(16); });
        EXPECT_EQ(watch->stateLabel(0)->text(), LanguageText("WatchNotWatched"));
        EXPECT_FALSE(port.dtrRaised);
        EXPECT_TRUE(board.latest()->channels.at(0).alarms.empty());
    }
    // The last pass left PlayState at -1, which the status reports as "stop-picture".
    EXPECT_EQ(board.latest()->channels.at(0).state, QStringLiteral("stop-picture"));
}

}  // namespace
