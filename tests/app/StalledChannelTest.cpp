// One channel's clip is a named pipe that nobody writes: opening it never
// returns. The station's wiring (the playout core on its 100 ms timer, each
// channel's real player behind its adapter, the watchdog's feed) goes on
// around it: the interface answers, the other channel's timed starts go to
// air at their set times (filmed), and the watchdog is fed throughout.
#include "MediaFixtures.h"
#include "ScreenFilm.h"
#include "support/FakeCardOverlay.h"
#include "support/QuietPlayoutView.h"
#include "support/SegmentStation.h"
#include "app/VodChannelPlayer.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleList.h"
#include "data/ScheduleTime.h"
#include "data/StationStartup.h"
#include "platform/Clock.h"
#include "platform/ServiceManager.h"
#include "player/DSVodPlayer.h"
#include "playout/AsRunLog.h"
#include "playout/PlayoutCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

ScheduleEntry timedRow(const QString &name, const QString &file, const QDateTime &at, int seconds)
{
    ScheduleEntry e;
    e.Name = name;
    e.Mode = ScheduleModeWords().at(ModeTimedStart);
    e.FixedTime = at.time().toString("HH:mm:ss");
    e.Duration = FormatSeconds(seconds);
    e.FileName = file;
    e.Balance = QStringLiteral("2");
    e.TotalFrame = QString::number(seconds * 25);
    return e;
}

// The service manager's end of the notification socket: the times of the watchdog's feeds.
class WatchdogListener {
public:
    explicit WatchdogListener(const QString &path)
    {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toUtf8();
        std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        timeval wait{0, 100000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        reader_ = std::thread([this] {
            char buffer[512];
            while (!stop_) {
                const ssize_t n = recv(fd_, buffer, sizeof buffer - 1, 0);
                if (n <= 0)
                    continue;
                buffer[n] = 0;
                if (std::strstr(buffer, "WATCHDOG=1")) {
                    std::lock_guard lock(mutex_);
                    feeds_.push_back(QDateTime::currentMSecsSinceEpoch());
                }
            }
        });
    }
    ~WatchdogListener()
    {
        stop_ = true;
        reader_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool bound() const { return bound_; }
    std::vector<qint64> feeds()
    {
        std::lock_guard lock(mutex_);
        return feeds_;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::mutex mutex_;
    std::vector<qint64> feeds_;
};

// The first frame of `colour` at or after `from` (wall-clock ms); 0 when none.
qint64 firstFrameOf(const std::vector<FilmedFrame> &frames, ScreenFilm::Seen colour, qint64 from)
{
    for (const FilmedFrame &frame : frames) {
        if (frame.wallMs >= from && ScreenFilm::classify(frame.colour) == colour)
            return frame.wallMs;
    }
    return 0;
}

}  // namespace

TEST(StalledChannel, PipeThatNeverDeliversHoldsUpNothingButItsChannel)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor test display (scripts/test.sh starts one)";
    const QString red = ColourClipFixture(ColourClip::RedMpeg2Long);
    const QString blue = ColourClipFixture(ColourClip::BlueMpeg2);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    QTemporaryDir root;
    const QString pipe = root.filePath("stalled.mpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    StationPaths paths{root.filePath("prog/"), root.filePath("sys/"), root.filePath("lib/")};
    QDir().mkpath(paths.systemDir);
    {
        QFile config(paths.configFile());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[Common]\r\nChannels=2\r\n");
    }
    const SystemClock clock;
    Station station;
    PrepareStation(station, paths, clock.now());
    ASSERT_EQ(station.channels.size(), 2u);

    // Channel 0 opens the pipe; channel 1 changes clips at set times before,
    // while and after channel 0 waits on it.
    const QDateTime now = clock.now();
    const QDateTime stall(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()).addSecs(5));
    ASSERT_EQ(stall.date(), now.date()) << "too close to midnight";
    ProgramSchedule stalled{timedRow("pipe", pipe, stall, 20)};
    const std::vector<std::pair<QDateTime, ScreenFilm::Seen>> starts{
        {stall.addSecs(-2), ScreenFilm::Seen::Red},  {stall.addSecs(1), ScreenFilm::Seen::Blue},
        {stall.addSecs(4), ScreenFilm::Seen::Red},   {stall.addSecs(7), ScreenFilm::Seen::Blue},
        {stall.addSecs(10), ScreenFilm::Seen::Red},
    };
    ProgramSchedule other;
    for (const auto &[at, colour] : starts)
        other.push_back(timedRow("colour", colour == ScreenFilm::Seen::Red ? red : blue, at, 10));
    for (int c = 0; c < 2; ++c) {
        ProgramSchedule &program = c == 0 ? stalled : other;
        AppendEndRow(program, false);
        ComputeTimes(program);
        ASSERT_TRUE(SaveProgramSchedule(program, ScheduleFileName(station, c, 0, 0, true, ".lst", now.date()), now));
    }

    QWidget output;
    output.setWindowFlags(Qt::FramelessWindowHint);
    output.setAttribute(Qt::WA_NativeWindow);
    output.setGeometry(QGuiApplication::screens().at(1)->geometry());
    output.show();
    QTest::qWait(300);
    auto makePlayer = [&output] {
        auto player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(qint64(output.winId()));
        player->InitDevice();
        return player;
    };
    std::unique_ptr<TDSVodPlayer> firstDevice = makePlayer();
    const TDSVodPlayer *firstPlayer = firstDevice.get();
    const int firstNumber = firstDevice->PlayerNumber();
    const std::shared_ptr<OutputLevels> firstLevels = firstDevice->Levels();
    VodChannelPlayer stalledPlayer(std::move(firstDevice), makePlayer);
    VodChannelPlayer otherPlayer(makePlayer(), makePlayer);
    QuietPlayoutView view;
    FakeCardOverlay cardOverlay;
    PlayoutCore::Services services;
    services.station = &station;
    services.clock = &clock;
    services.view = &view;
    services.cardOverlay = &cardOverlay;
    PlayoutCore core(services, {&stalledPlayer, &otherPlayer});
    for (int c = 0; c < 2; ++c) {
        core.LoadTodaySchedule(c);
        station.channels[std::size_t(c)].AutoSchedule = true;
        station.channels[std::size_t(c)].ScheduleActive = true;
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&core] { core.Tick(); });
    tick.start(100);

    // The watchdog as the unit sets it up (WatchdogSec=6).
    WatchdogListener watchdog(root.filePath("notify"));
    ASSERT_TRUE(watchdog.bound());
    qputenv("NOTIFY_SOCKET", root.filePath("notify").toUtf8());
    qputenv("WATCHDOG_USEC", "6000000");
    ServiceNotifier notifier;
    notifier.notifyReady();

    // A click from outside the interface thread, five times a second: how long until it is handled.
    QPushButton button;
    std::atomic<qint64> clickSentMs{0};
    std::vector<qint64> clickDelays;
    QObject::connect(&button, &QPushButton::clicked,
                     [&] { clickDelays.push_back(QDateTime::currentMSecsSinceEpoch() - clickSentMs.load()); });
    std::atomic<bool> clicking{true};
    std::thread clicker([&] {
        while (clicking) {
            clickSentMs = QDateTime::currentMSecsSinceEpoch();
            QMetaObject::invokeMethod(&button, [&button] { button.click(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    OutputFilm film;
    const QDateTime filmFrom = starts.front().first.addMSecs(-1000);
    const QDateTime end = starts.back().first.addSecs(2);
    QTest::qWait(int(std::max<qint64>(0, clock.now().msecsTo(filmFrom))));
    ASSERT_TRUE(film.start(root.filePath("film.rgb"), double(filmFrom.msecsTo(end)) / 1000.0));
    QTest::qWait(int(std::max<qint64>(0, clock.now().msecsTo(end))));
    clicking = false;
    clicker.join();
    QTest::qWait(300);
    const std::vector<FilmedFrame> frames = film.frames();
    tick.stop();

    // Let go of whatever still waits on the pipe: a writer that comes and goes ends its opens.
    const int writer = open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);

    ASSERT_GE(clickDelays.size(), 40u);
    EXPECT_LE(*std::max_element(clickDelays.begin(), clickDelays.end()), 100) << "a click waited on the stalled channel";

    const std::vector<qint64> feeds = watchdog.feeds();
    ASSERT_GE(feeds.size(), 2u) << "the watchdog was never fed";
    for (std::size_t k = 1; k < feeds.size(); ++k)
        EXPECT_LT(feeds[k] - feeds[k - 1], 6000) << "a feed came too late for WatchdogSec=6";
    EXPECT_GE(feeds.back(), end.toMSecsSinceEpoch() - 3000) << "the watchdog stopped being fed";

    ASSERT_FALSE(frames.empty()) << "no film";
    for (const auto &[at, colour] : starts) {
        const qint64 setMs = at.toMSecsSinceEpoch();
        const qint64 first = firstFrameOf(frames, colour, setMs - 500);
        ASSERT_GT(first, 0) << "the start at " << qPrintable(at.time().toString()) << " never reached the output";
        EXPECT_GE(first, setMs - 5) << "an early start";
        // A start held up by the stalled channel would come 8 s late (when its
        // thread is given up), or never; a loaded test machine alone makes a
        // start up to a second late.
        EXPECT_LE(first - setMs, 3000) << "a start held up";
        std::printf("[          ] start at %s: first frame %lld ms after its set time\n", qPrintable(at.time().toString()),
                    static_cast<long long>(first - setMs));
    }

    // A fresh player took the stalled channel over under the first one's
    // number and level meter, which the watch and the meter follow.
    struct Seen {
        const TDSVodPlayer *player;
        int number;
        std::shared_ptr<OutputLevels> levels;
    };
    auto seen = std::make_shared<std::promise<Seen>>();
    stalledPlayer.Inspect([seen](TDSVodPlayer &p) { seen->set_value({&p, p.PlayerNumber(), p.Levels()}); });
    std::future<Seen> taken = seen->get_future();
    ASSERT_EQ(taken.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the stalled channel still waits";
    const Seen now0 = taken.get();
    EXPECT_NE(now0.player, firstPlayer) << "the stalled player was never replaced";
    EXPECT_EQ(now0.number, firstNumber);
    EXPECT_EQ(now0.levels, firstLevels);

    // The stalled clip went to the as-run log as failed, and the channel went on without it.
    EXPECT_FALSE(core.channel(0).onAir.has_value());
    QFile asRun(AsRunFileName(station, 0, now.date()));
    ASSERT_TRUE(asRun.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(asRun.readAll());
    EXPECT_TRUE(log.contains(pipe) && log.contains(AsRunEndingText(AsRunEnding::FailedToOpen))) << qPrintable(log);
    qunsetenv("NOTIFY_SOCKET");
    qunsetenv("WATCHDOG_USEC");
}
