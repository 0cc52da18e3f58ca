// Two station processes on one library server.
#include "ServerFixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// Runs a separate station program over a line protocol: one command line in on stdin, one answer
// line out on stdout, with stderr passed through to the test's output. Its arguments are the
// server's address text, the station id and, if given, a local copy path. The first line it writes
// must be "ready".
class StationProcess {
public:
    StationProcess(const LibraryServer &server, const QString &id, const QString &localCopy = QString())
    {
        QStringList arguments{LibraryAddressText(server), id};
        if (!localCopy.isEmpty())
            arguments << localCopy;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(LIBRARY_STATION), arguments);
        // Stays empty if the program does not start within 5 s; it becomes "<no answer>" if it
        // starts but prints nothing within 15 s.
        ready_ = process_.waitForStarted(5000) ? readLine(15000) : QString();
    }
    ~StationProcess()
    {
        // Asks the program to quit, kills it after 5 s without an exit, and waits again so the
        // finished process is collected before QProcess goes away.
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(2000);
        }
    }
    StationProcess(const StationProcess &) = delete;
    StationProcess &operator=(const StationProcess &) = delete;

    const QString &ready() const { return ready_; }
    void send(const QString &line) { process_.write((line + QLatin1Char('\n')).toUtf8()); }
    // Each wait has the full timeout, since one batch of output may hold only part of a line. The
    // returned text is trimmed, so it carries no newline.
    QString readLine(int timeoutMs = 15000)
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(timeoutMs))
                return QStringLiteral("<no answer>");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString ask(const QString &line, int timeoutMs = 15000)
    {
        send(line);
        return readLine(timeoutMs);
    }

private:
    QProcess process_;
    QString ready_;
};

}  // namespace

TEST_F(ServerFixture, AnAddOnOneStationIsSeenByTheOtherWithinTwoSeconds)
{
    StationProcess a(server, QStringLiteral("station-a"));
    StationProcess b(server, QStringLiteral("station-b"));
    ASSERT_EQ(a.ready(), QStringLiteral("ready"));
    ASSERT_EQ(b.ready(), QStringLiteral("ready"));
    // B is told to wait before A adds, so B is already listening when the add happens. The clip
    // name carries a quote and a percent sign, like the names in the library tests.
    b.send(QStringLiteral("wait Late 'news' 100% 5000"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(a.ask(QStringLiteral("add Late 'news' 100%")).startsWith(QStringLiteral("added ")));
    const QString seen = b.readLine();
    ASSERT_TRUE(seen.startsWith(QStringLiteral("seen "))) << seen.toStdString();
    // B answers "seen <time>", a milliseconds-since-epoch stamp; since both processes run on this
    // machine, its difference from `before` is the latency.
    const qint64 latency = seen.section(QLatin1Char(' '), 1).toLongLong() - before;
    EXPECT_LT(latency, 2000) << latency << " ms";
}

TEST_F(ServerFixture, TheSameNameAddedByTwoStationsAtOnceGivesOneRow)
{
    StationProcess a(server, QStringLiteral("station-a"));
    StationProcess b(server, QStringLiteral("station-b"));
    ASSERT_EQ(a.ready(), QStringLiteral("ready"));
    ASSERT_EQ(b.ready(), QStringLiteral("ready"));
    for (int round = 0; round < 5; ++round) {
        // Both stations get the same start time, 300 ms ahead, so their two inserts reach the
        // server at about the same moment. The names differ only in letter case.
        const qint64 at = QDateTime::currentMSecsSinceEpoch() + 300;
        a.send(QStringLiteral("addat %1 Match %2").arg(at).arg(round));
        b.send(QStringLiteral("addat %1 MATCH %2").arg(at).arg(round));
        QStringList answers{a.readLine(), b.readLine()};
        // Sorting puts "added …" before "duplicate", so either station may win the race.
        answers.sort();
        EXPECT_TRUE(answers[0].startsWith(QStringLiteral("added "))) << answers.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(answers[1], QStringLiteral("duplicate"));
    }
    // One row for each of the 5 rounds.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 5);
}

TEST_F(ServerFixture, AStaleEditFromAnotherStationIsRefused)
{
    StationProcess a(server, QStringLiteral("station-a"));
    StationProcess b(server, QStringLiteral("station-b"));
    ASSERT_TRUE(a.ask(QStringLiteral("add Film")).startsWith(QStringLiteral("added ")));
    ASSERT_TRUE(a.ask(QStringLiteral("read Film")).startsWith(QStringLiteral("read ")));
    ASSERT_TRUE(b.ask(QStringLiteral("read Film")).startsWith(QStringLiteral("read ")));
    // B saves first, so A's copy, read before that save, is stale.
    EXPECT_EQ(b.ask(QStringLiteral("save from B")), QStringLiteral("saved"));
    EXPECT_EQ(a.ask(QStringLiteral("save from A")), QStringLiteral("changed-elsewhere"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClipOsd FROM ClipLib")).toString(), QStringLiteral("from B"));
}

// The server goes away for 20 s while a station plays its manual playlist:
// the station keeps its list and its plays, the operator's list change is
// kept too, and when the server is back everything is there once.
TEST_F(ServerFixture, AStationPlaysOnWhileTheServerIsAwayAndLosesNothing)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("LibraryCopy.json"));
    // Only station-a keeps a local copy, so only it can go on playing while the server is down.
    StationProcess a(server, QStringLiteral("station-a"), copy);
    StationProcess b(server, QStringLiteral("station-b"));
    ASSERT_EQ(a.ready(), QStringLiteral("ready"));
    ASSERT_EQ(b.ready(), QStringLiteral("ready"));
    // The second word of "added <id>" is the new clip's id, used below in commands and in SQL.
    const QString x = a.ask(QStringLiteral("add Morning Show")).section(QLatin1Char(' '), 1);
    const QString y = a.ask(QStringLiteral("add Cartoon")).section(QLatin1Char(' '), 1);
    ASSERT_FALSE(x.isEmpty() || y.isEmpty());
    ASSERT_EQ(a.ask(QStringLiteral("setlist 0 %1 %2").arg(x, y)), QStringLiteral("listed"));
    ASSERT_EQ(a.ask(QStringLiteral("list 0")), QStringLiteral("list Morning Show,Cartoon"));
    ASSERT_EQ(b.ask(QStringLiteral("setlist 0 %1").arg(y)), QStringLiteral("listed"));
    // One play is counted before the server stops, which is why `plays` starts at 1.
    ASSERT_EQ(a.ask(QStringLiteral("play %1").arg(x)), QStringLiteral("played"));

    ASSERT_TRUE(serverControl(QStringLiteral("stop")));
    QElapsedTimer away;
    away.start();
    int plays = 1;
    bool changed = false;
    while (away.elapsed() < 20000) {
        // What goes on air next comes from the station's own copy.
        EXPECT_EQ(a.ask(QStringLiteral("list 0")), changed ? QStringLiteral("list Cartoon,Morning Show")
                                                           : QStringLiteral("list Morning Show,Cartoon"));
        // Each round plays once and then idles about 900 ms, so the 20 s outage holds roughly
        // twenty plays, all to be counted later.
        EXPECT_EQ(a.ask(QStringLiteral("play %1").arg(x)), QStringLiteral("played"));
        ++plays;
        // After 5 s of outage the list is reordered locally; that change must survive, while
        // adding a clip is refused because the server is down.
        if (!changed && away.elapsed() > 5000) {
            ASSERT_EQ(a.ask(QStringLiteral("setlist 0 %1 %2").arg(y, x)), QStringLiteral("listed"));
            changed = true;
            EXPECT_EQ(a.ask(QStringLiteral("reachable")), QStringLiteral("no"));
            EXPECT_EQ(a.ask(QStringLiteral("add Not Now")), QStringLiteral("unreachable")) << "editing is refused";
        }
        EXPECT_EQ(a.ask(QStringLiteral("idle 900")), QStringLiteral("idle"));
    }
    ASSERT_TRUE(serverControl(QStringLiteral("start")));

    QElapsedTimer back;
    back.start();
    QString reachable;
    // Polls every 200 ms for up to 20 s until station-a has found the restarted server.
    while ((reachable = a.ask(QStringLiteral("reachable"))) != QStringLiteral("yes") && back.elapsed() < 20000)
        a.ask(QStringLiteral("idle 200"));
    ASSERT_EQ(reachable, QStringLiteral("yes"));
    // The fixture's own session died with the server and must be reopened before scalar() works.
    reopenRaw();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaiHang FROM ClipLib WHERE ClipID = %1").arg(x)).toInt(), plays)
        << "every play counted once";
    // Only Morning Show and Cartoon: the refused "Not Now" never reached the server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ClipLib")).toInt(), 2);
    EXPECT_EQ(a.ask(QStringLiteral("list 0")), QStringLiteral("list Cartoon,Morning Show"));
    // Station-a's list was rewritten with its 2 entries; station-b's list of 1 entry was left
    // alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ListClip WHERE Station = 'station-a'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ListClip WHERE Station = 'station-b'")).toInt(), 1);

    // The other station, without a copy, finds the server again too and sees new clips.
    b.ask(QStringLiteral("idle 1500"));
    EXPECT_EQ(b.ask(QStringLiteral("reachable")), QStringLiteral("yes"));
    b.send(QStringLiteral("wait After 5000"));
    EXPECT_TRUE(a.ask(QStringLiteral("add After")).startsWith(QStringLiteral("added ")));
    EXPECT_TRUE(b.readLine().startsWith(QStringLiteral("seen ")));
}
