/*
 * Tests the status web server over real loopback connections. A fixture publishes a fixed
 * two-channel status to a StatusBoard and writes one as-run CSV for channel 0. It then wires the
 * picture, as-run file and page sources and starts a StatusServer on a free port. get sends one
 * HTTP/1.1 request per connection and splits the reply into status, headers and body. The tests
 * cover the JSON, CSV, JPEG and metrics answers, refusal of bad parameters and paths, bearer-token
 * checks, misbehaving clients that must not hold the event loop, settings validation, and the page
 * as rendered by a headless browser.
 */
#include "i18n/LanguageTexts.h"
#include "watch/StationStatus.h"
#include "webstatus/StatusPage.h"
#include "webstatus/StatusServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Reply {
    // Also 0 when connecting takes over 3 s, when the reply doesn't start with "HTTP/1.1 ", or
    // when it has no end of headers.
    int status = 0;  // 0: no response (the connection was closed)
    QByteArray headers;
    QByteArray body;
};

// One HTTP/1.1 request on a fresh connection to the loopback.
Reply get(quint16 port, const QByteArray &target, const QByteArray &extraHeaders = {})
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000))
        return {};
    // Connection: close is sent, and each extra header must bring its own CRLF; the blank line
    // ending the request is added here.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n");
    QByteArray all;
    // complete is true once the headers have ended and the bytes after the blank line reach the
    // Content-Length, which is searched case-insensitively; 15 is the length of "content-length:".
    // For example, "Content-Length: 5" followed by 5 body bytes is complete. Without that header
    // it stays false, and reading ends only when no data comes for 3 s.
    auto complete = [&all] {
        const qsizetype end = all.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype at = all.toLower().indexOf("content-length:");
        return at >= 0 && at < end && all.size() - end - 4 >= all.mid(at + 15, all.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    };
    // A false from waitForReadyRead, on timeout or close, ends the loop with whatever has arrived.
    while (!complete() && socket.waitForReadyRead(3000))
        all += socket.readAll();
    Reply reply;
    const qsizetype split = all.indexOf("\r\n\r\n");
    if (!all.startsWith("HTTP/1.1 ") || split < 0)
        return reply;
    // The three-digit code follows the 9 characters of "HTTP/1.1 ".
    reply.status = all.mid(9, 3).toInt();
    reply.headers = all.left(split);
    reply.body = all.mid(split + 4);
    return reply;
}

// Listening on port 0 gets a free port from the system. The probe closes when it goes out of
// scope, so another program could take that port before the server binds it.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

StationStatus sampleStatus()
{
    StationStatus status;
    status.station = QStringLiteral("Ravelle");
    // The offset of +3600 s makes every time in the JSON end in +01:00.
    status.time = QDateTime(QDate(2026, 12, 13), QTime(21, 5, 0), Qt::OffsetFromUTC, 3600);
    ChannelStatus c;
    c.channel = 0;
    c.title = QStringLiteral("频道一");
    c.engine = true;
    c.state = QStringLiteral("playing");
    c.clip = QStringLiteral("Evening news");
    c.file = QStringLiteral("/media/news.mpg");
    c.position = 12.5;
    c.duration = 60;
    c.nextClip = QStringLiteral("Weather");
    // The next start is 47 s after the status time and the alarm began 6 s before it, which gives
    // 21:05:47 and 21:04:54 below.
    c.nextStart = status.time.addSecs(47);
    c.alarms.push_back({WatchKind::Black, status.time.addSecs(-6)});
    c.counters.framesSent = 1234;
    c.counters.alarmsRaised[0] = 1;
    status.channels.push_back(c);
    // This channel has no clip and no next start, which the JSON must give as nulls.
    ChannelStatus idle;
    idle.channel = 1;
    idle.title = QStringLiteral("Two");
    idle.state = QStringLiteral("stop-picture");
    status.channels.push_back(idle);
    return status;
}

class StatusServerTest : public ::testing::Test {
protected:
    void start(const QString &token = {})
    {
        board.publish(sampleStatus());
        // The name follows the asRunFile pattern below, so channel 0's file exists for that day
        // and channel 1's doesn't.
        QFile log(dir.filePath(QStringLiteral("0-2026-12-13.csv")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // The Name field is quoted because it holds a comma; it must come back as "News, late".
        log.write("First frame,Last frame,Name,File,Source,Row,Set time,Ending\r\n"
                  "2026-12-13 21:00:00.000,2026-12-13 21:04:10.120,\"News, late\",/media/news.mpg,schedule,3,21:00:00,played out\r\n");
        log.close();
        StatusSources sources;
        sources.board = &board;
        sources.channelCount = 2;
        // Channel 0 is red and every other channel blue, so the snapshot's colour shows which
        // channel was served.
        sources.picture = [](int channel) {
            QImage picture(64, 36, QImage::Format_RGB32);
            picture.fill(channel == 0 ? Qt::red : Qt::blue);
            return picture;
        };
        const QString folder = dir.path();
        sources.asRunFile = [folder](int channel, const QDate &day) {
            return folder + QStringLiteral("/%1-%2.csv").arg(channel).arg(day.toString(Qt::ISODate));
        };
        sources.page = StatusPageHtml();
        HttpSettings settings;
        settings.port = freePort();
        settings.token = token;
        server = std::make_unique<StatusServer>(settings, sources);
        // An empty string means the server started; any other string is the reason it didn't.
        ASSERT_EQ(server->start(), QString());
        port = server->port();
    }

    QTemporaryDir dir;
    StatusBoard board;
    std::unique_ptr<StatusServer> server;
    quint16 port = 0;
};

TEST_F(StatusServerTest, TheApiAnswersWithTheStatusTheLogTheOutputAndTheMetrics)
{
    start();
    const Reply status = get(port, "/api/status");
    ASSERT_EQ(status.status, 200);
    EXPECT_TRUE(status.headers.contains("Content-Type: application/json"));
    const QJsonObject root = QJsonDocument::fromJson(status.body).object();
    EXPECT_EQ(root[QStringLiteral("station")].toString(), QStringLiteral("Ravelle"));
    EXPECT_EQ(root[QStringLiteral("time")].toString(), QStringLiteral("2026-12-13T21:05:00.000+01:00"));
    const QJsonObject c = root[QStringLiteral("channels")].toArray().at(0).toObject();
    EXPECT_EQ(c[QStringLiteral("title")].toString(), QStringLiteral("频道一"));
    EXPECT_TRUE(c[QStringLiteral("engine")].toBool());
    EXPECT_EQ(c[QStringLiteral("state")].toString(), QStringLiteral("playing"));
    EXPECT_EQ(c[QStringLiteral("clip")].toString(), QStringLiteral("Evening news"));
    EXPECT_EQ(c[QStringLiteral("position")].toDouble(), 12.5);
    EXPECT_EQ(c[QStringLiteral("next")].toObject()[QStringLiteral("start")].toString(), QStringLiteral("2026-12-13T21:05:47.000+01:00"));
    const QJsonObject alarm = c[QStringLiteral("alarms")].toArray().at(0).toObject();
    EXPECT_EQ(alarm[QStringLiteral("kind")].toString(), QStringLiteral("black"));
    EXPECT_EQ(alarm[QStringLiteral("since")].toString(), QStringLiteral("2026-12-13T21:04:54.000+01:00"));
    const QJsonObject idle = root[QStringLiteral("channels")].toArray().at(1).toObject();
    EXPECT_TRUE(idle[QStringLiteral("next")].isNull());
    EXPECT_TRUE(idle[QStringLiteral("clip")].isNull());

    const Reply asRun = get(port, "/api/asrun?channel=0&date=2026-12-13");
    ASSERT_EQ(asRun.status, 200);
    const QJsonObject row = QJsonDocument::fromJson(asRun.body).array().at(0).toObject();
    EXPECT_EQ(row[QStringLiteral("name")].toString(), QStringLiteral("News, late"));
    EXPECT_EQ(row[QStringLiteral("row")].toInt(), 3);
    EXPECT_EQ(row[QStringLiteral("ending")].toString(), QStringLiteral("played out"));
    // A missing log file gives an empty JSON array, not an error.
    EXPECT_EQ(get(port, "/api/asrun?channel=1&date=2026-12-13").body, "[]");

    const Reply snapshot = get(port, "/api/snapshot?channel=0");
    ASSERT_EQ(snapshot.status, 200);
    EXPECT_TRUE(snapshot.body.startsWith("\xff\xd8")) << "a JPEG";
    // JPEG is lossy, so the test only checks that the centre's red is above 200.
    EXPECT_EQ(QImage::fromData(snapshot.body, "JPG").pixelColor(32, 18).red() > 200, true);

    const Reply metrics = get(port, "/metrics");
    ASSERT_EQ(metrics.status, 200);
    // Prometheus text format: one line per series, with channel and title as labels.
    EXPECT_TRUE(metrics.body.contains("ravelle_frames_sent_total{channel=\"0\",title=\"频道一\"} 1234\n"));
    EXPECT_TRUE(metrics.body.contains("ravelle_alarms_standing{channel=\"0\",kind=\"black\"} 1\n"));
    EXPECT_TRUE(metrics.body.contains("# TYPE ravelle_alarms_raised_total counter\n"));

    // Anything else, and anything aimed past the served paths, is refused.
    for (const QByteArray target : {"/api/asrun?channel=5&date=2026-12-13", "/api/asrun?channel=0&date=2026-13-45",
                                    "/api/asrun?channel=0&date=../../etc/passwd", "/api/snapshot?channel=-1"})
        EXPECT_EQ(get(port, target).status, 400) << target.constData();
    // Paths that climb upward, plainly or with encoded slashes, a trailing "..", and a file the
    // server doesn't serve all get 404, while a bad parameter on a served path gets 400.
    for (const QByteArray target : {"/../../etc/passwd", "/..%2f..%2fetc%2fpasswd", "/api/status/..", "/index.html"})
        EXPECT_EQ(get(port, target).status, 404) << target.constData();
}

TEST_F(StatusServerTest, WithATokenEveryRequestMustCarryIt)
{
    start(QStringLiteral("s3cret-token"));
    // The token is only accepted as "Authorization: Bearer " followed by the exact token.
    EXPECT_EQ(get(port, "/api/status", "Authorization: Bearer s3cret-token\r\n").status, 200);
    struct Case {
        QByteArray target;
        QByteArray header;
    };
    // No header, a token one letter off, an empty bearer, the token without "Bearer", and a wrong
    // token on the page all get 401 with an empty body.
    for (const Case &c : {Case{"/api/status", ""}, Case{"/api/status", "Authorization: Bearer s3cret-tokem\r\n"},
                          Case{"/metrics", "Authorization: Bearer \r\n"}, Case{"/api/snapshot?channel=0", "Authorization: s3cret-token\r\n"},
                          Case{"/", "Authorization: Bearer wrong\r\n"}}) {
        const Reply r = get(port, c.target, c.header);
        EXPECT_EQ(r.status, 401) << c.target.constData() << " " << c.header.constData();
        EXPECT_TRUE(r.body.isEmpty()) << "nothing else";
    }
    // Without any token the page comes (with 401), so the token can be entered in it.
    const Reply page = get(port, "/");
    EXPECT_EQ(page.status, 401);
    EXPECT_TRUE(page.body.contains("<script>"));
    EXPECT_FALSE(page.body.contains("Evening news"));
    // SameToken is also checked directly, including that an empty token never matches.
    EXPECT_TRUE(SameToken("abc", "abc"));
    EXPECT_FALSE(SameToken("abc", "abd"));
    EXPECT_FALSE(SameToken("", "abc"));
}

// A thousand connections, a request that never ends and a huge header neither
// hold the interface thread nor keep the server from answering the next client.
TEST_F(StatusServerTest, HostileClientsChangeNothing)
{
    start();
    QElapsedTimer clock;
    clock.start();
    qint64 longestGap = 0;
    qint64 lastBeat = 0;
    QTimer beat;
    // A timer every 10 ms keeps the longest gap between its ticks, which measures how long the
    // event loop was held.
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
        lastBeat = clock.elapsed();
    });
    beat.start(10);
    // The beat counts only while the event loop runs: the test's own blocking calls are not the server's doing.
    auto pump = [&](int ms) {
        // lastBeat is reset on entry, so time spent in the test's blocking calls between pumps is
        // not counted as a gap.
        lastBeat = clock.elapsed();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    // The 1000 sockets start connecting without waiting; the connections complete while pump runs.
    for (int i = 0; i < 1000; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    int mostOpen = 0;
    // 30 rounds of 50 ms, 1.5 s in all, sample how many connections the server holds open at once.
    for (int i = 0; i < 30; ++i) {
        pump(50);
        mostOpen = std::max(mostOpen, server->openConnections());
    }
    EXPECT_EQ(mostOpen, StatusServer::kMaxConnections) << "beyond the limit connections are closed at once";
    crowd.clear();
    // The crowd is closed and 500 ms lets the server notice before the next clients come.
    pump(500);

    auto slow = std::make_unique<QTcpSocket>();
    slow->connectToHost(QStringLiteral("127.0.0.1"), port);
    slow->waitForConnected(1000);
    // The headers never end with a blank line, so this request never completes.
    slow->write("GET /api/status HTTP/1.1\r\nHost: x\r\n");
    auto huge = std::make_unique<QTcpSocket>();
    huge->connectToHost(QStringLiteral("127.0.0.1"), port);
    huge->waitForConnected(1000);
    // 200 KiB of one header line with no end.
    huge->write("GET /api/status HTTP/1.1\r\nX-Padding: " + QByteArray(200 * 1024, 'a'));
    pump(1000);
    EXPECT_EQ(huge->state(), QAbstractSocket::UnconnectedState) << "a huge header is cut off";
    EXPECT_EQ(slow->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(get(port, "/api/status").status, 200) << "the next client is served";

    // The request that never ends is dropped once its time is up.
    QElapsedTimer slowFor;
    slowFor.start();
    // A header line every 250 ms keeps data flowing for up to 12 s, yet the server must still drop
    // the request when its time limit runs out.
    while (slow->state() != QAbstractSocket::UnconnectedState && slowFor.elapsed() < 12000) {
        slow->write("X-More: 1\r\n");
        pump(250);
    }
    EXPECT_EQ(slow->state(), QAbstractSocket::UnconnectedState);
    // The request began about a second earlier, during pump(1000), so slowFor can read less than
    // the full limit; hence the 2000 ms allowance.
    EXPECT_GE(slowFor.elapsed(), StatusServer::kRequestTimeoutMs - 2000);
    // A thread that served these clients itself would stop for seconds (the
    // request's time limit); a loaded machine alone delays a beat a little.
    EXPECT_LT(longestGap, 1000) << "the interface thread was held";
}

TEST_F(StatusServerTest, SettingsTheServerCannotStartWithAreRefusedWithAMessage)
{
    struct Case {
        HttpSettings settings;
        const char *key;
    };
    const std::vector<Case> cases = {
        {{70000, {}, {}}, "HttpPortInvalid"},
        {{-1, {}, {}}, "HttpPortInvalid"},
        {{8080, QStringLiteral("192.0.2.77"), QStringLiteral("t")}, "HttpBindInvalid"},
        {{8080, QStringLiteral("not an address"), QStringLiteral("t")}, "HttpBindInvalid"},
        {{8080, QStringLiteral("0.0.0.0"), {}}, "HttpBindNeedsToken"},
    };
    for (const Case &c : cases) {
        const QString message = CheckHttpSettings(c.settings);
        // Only the language text before its first '%' placeholder is compared, so the check holds
        // whatever value is substituted.
        EXPECT_TRUE(message.startsWith(LanguageText(c.key).section(QLatin1Char('%'), 0, 0))) << message.toStdString();
        // start with refused settings returns the same message as CheckHttpSettings.
        StatusServer refused(c.settings, {});
        EXPECT_EQ(refused.start(), message);
    }
    EXPECT_TRUE(CheckHttpSettings({0, QStringLiteral("0.0.0.0"), {}}).isEmpty()) << "off";
    EXPECT_TRUE(CheckHttpSettings({8080, QStringLiteral("::1"), {}}).isEmpty());

    // A port another program holds.
    QTcpServer holder;
    // holder keeps the port bound for the test's length, so the server's own listen fails.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    StatusSources sources;
    sources.board = &board;
    StatusServer busy({int(holder.serverPort()), {}, {}}, sources);
    EXPECT_TRUE(busy.start().startsWith(LanguageText("HttpListenFailed").section(QLatin1Char('%'), 0, 0)));
}

// The page in a real headless browser finds the clip on air and the raised alarm.
TEST_F(StatusServerTest, ThePageShowsTheClipOnAirAndTheAlarmInABrowser)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // The test skips when no browser is found on the PATH.
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    start();
    QTemporaryDir profile;
    QProcess browser;
    // The browser runs headless with a throwaway profile. It gives the page's scripts up to 4 s of
    // virtual time, then prints the rendered DOM to standard output.
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--virtual-time-budget=4000"), QStringLiteral("--dump-dom"),
                             QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    // Up to 60 s is allowed for the browser to load the page and exit.
    ASSERT_TRUE(browser.waitForFinished(60000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(QStringLiteral("<span class=\"value\">Evening news</span>"))) << dom.left(3000).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("class=\"alarm black\">") + LanguageText("WatchAlarmBlack") + QStringLiteral(" 21:04:54")))
        << dom.left(3000).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("class=\"channel alarm\""))) << "the channel with the alarm stands out";
    EXPECT_TRUE(dom.contains(QStringLiteral("News, late"))) << "today's as-run log";
}

}  // namespace
