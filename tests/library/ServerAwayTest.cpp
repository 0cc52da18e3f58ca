// A station whose library server is away: the interface thread stays free
// while it tries again, operators log in from the local copy, and the plays
// held back are counted once when the server is back.
#include "ServerFixture.h"

#include "data/LibraryLocalCopy.h"
#include "data/OperatorAccounts.h"
#include "editors/LoginForm.h"
#include "editors/StationLogin.h"
#include "editors/UserForm.h"
#include "i18n/LanguageTexts.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A server on the loopback that takes connections and never says a word, as
// a blackholed address does: every connection attempt waits for its timeout.
class SilentServer {
public:
    SilentServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd < 0)
                    return;
                std::lock_guard lock(mutex_);
                held_.push_back(fd);
            }
        });
    }
    ~SilentServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
        for (int fd : held_)
            ::close(fd);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int port() const { return port_; }
    int connections()
    {
        std::lock_guard lock(mutex_);
        return int(held_.size());
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> held_;
};

class ServerAway : public ServerFixture {
protected:
    QTemporaryDir folder;
    QString copyFile;
    FakeOperatorMessages messages;
    FakeClock clock{QDateTime(QDate(2026, 3, 9), QTime(9, 30, 0))};

    void SetUp() override
    {
        ServerFixture::SetUp();
        copyFile = folder.filePath(QStringLiteral("LibraryCopy.json"));
    }

    // This station's data module with its local copy, on the server or, with
    // port, at an address where no server answers.
    std::unique_ptr<TDM> withCopy(int port = 0)
    {
        LibrarySource source;
        source.server = server;
        if (port != 0) {
            source.server->host = QStringLiteral("127.0.0.1");
            source.server->port = port;
        }
        source.stationId = QStringLiteral("station-a");
        source.localCopyFile = copyFile;
        return std::make_unique<TDM>(source);
    }

    int playsOf(int clipId)
    {
        return scalar(QStringLiteral("SELECT PaiHang FROM ClipLib WHERE ClipID = %1").arg(clipId)).toInt();
    }
};

// Acts on the login dialog once its modal loop runs; a dialog still open
// afterwards (no login went through) is closed.
void whenLoginShows(std::function<void(TLoginForm &)> act)
{
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TLoginForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
        if (form->isVisible())
            form->done(QDialog::Rejected);
    });
}

void logIn(TLoginForm &form, const QString &user, const QString &password)
{
    form.EditUser->setText(user);
    form.EditPassword->setText(password);
    form.BtnOK->click();
}

// Port 1 on the loopback: nothing listens, the connection is refused at once.
constexpr int kNoServer = 1;

}  // namespace

// Each attempt against a silent server waits out its connect timeout; the
// interface thread's events (windows, the channels' tick) go on meanwhile.
TEST_F(ServerAway, TryingAgainNeverHoldsUpTheInterfaceThread)
{
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QElapsedTimer start;
    start.start();
    auto dm = withCopy(silent.port());
    EXPECT_LT(start.elapsed(), 5000) << "the start waits for the server no longer than its bound";
    EXPECT_FALSE(dm->connected());
    EXPECT_EQ(dm->openFailure(), LibraryOpenFailure::Unreachable);
    EXPECT_TRUE(dm->keepsPlaylists());
    dm->setReconnectInterval(100);
    const int before = silent.connections();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    tick.start();
    QTest::qWait(7500);
    tick.stop();
    EXPECT_GE(silent.connections() - before, 2) << "the station kept trying";
    // A loaded machine may be late by a fraction of a second, never by a connect timeout.
    EXPECT_LT(longestGap, 1500);
    EXPECT_FALSE(dm->connected());
}

// The accounts live on the server; the station keeps them (hashes as stored)
// in its copy, readable by its own user only, and logs in from it while the
// server is away. Changing an account then is refused.
TEST_F(ServerAway, OperatorsLogInFromTheLocalCopyWhileTheServerIsAway)
{
    {
        auto a = withCopy();
        ASSERT_TRUE(a->connected()) << a->lastError().toStdString();
        ASSERT_TRUE(OperatorAccounts(*a).add(QStringLiteral("admin"), QStringLiteral("s3cret"), 1, clock.now()).ok);
        ASSERT_TRUE(OperatorAccounts(*a).add(QStringLiteral("op"), QStringLiteral("pw"), 0, clock.now()).ok);
        ASSERT_TRUE(OperatorAccounts(*a).add(QStringLiteral("gone"), QStringLiteral("pw"), 0, clock.now()).ok);
        // Another station removes an account: this station's copy follows.
        auto b = station(QStringLiteral("station-b"));
        QString error;
        const auto accounts = OperatorAccounts(*b).list(error);
        ASSERT_TRUE(accounts && accounts->size() == 3) << error.toStdString();
        ASSERT_TRUE(OperatorAccounts(*b).remove(accounts->back().id).ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return LibraryLocalCopy(copyFile).accounts().size() == 2; }, 2000));
    }
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(copyFile).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
    QFile copy(copyFile);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray held = copy.readAll();
    EXPECT_FALSE(held.contains("s3cret")) << "only the hash is kept";
    EXPECT_TRUE(held.contains(scalar(QStringLiteral("SELECT PassWord FROM Operator WHERE UserName = 'admin'")).toByteArray()));

    auto away = withCopy(kNoServer);
    ASSERT_FALSE(away->connected());
    ASSERT_TRUE(away->canLogIn());
    const LoginPrompt prompt = MakeLoginPrompt(*away, messages, clock, [] { return false; });
    whenLoginShows([](TLoginForm &form) {
        logIn(form, QStringLiteral("ADMIN"), QStringLiteral("wrong"));
        logIn(form, QStringLiteral("gone"), QStringLiteral("pw"));
        logIn(form, QStringLiteral("ADMIN"), QStringLiteral("s3cret"));
    });
    LoginOutcome outcome = prompt(nullptr, true);
    EXPECT_EQ(outcome.result, LoginResult::Ok);
    EXPECT_EQ(outcome.popedom, 1);
    EXPECT_EQ(messages.count(LanguageText("WrongLogin")), 2) << "a wrong password and a removed account";
    whenLoginShows([](TLoginForm &form) { logIn(form, QStringLiteral("op"), QStringLiteral("pw")); });
    outcome = prompt(nullptr, false);
    EXPECT_EQ(outcome.result, LoginResult::Ok);
    EXPECT_EQ(outcome.popedom, 0);

    {
        TUserForm users(*away, messages, clock);
        EXPECT_EQ(messages.count(LanguageText("LibraryServerAway")), 1) << "the window says why it lists nobody";
        users.EditUser->setText(QStringLiteral("new"));
        users.EditPassword->setText(QStringLiteral("pw"));
        users.BtnAdd->click();
        EXPECT_EQ(messages.count(LanguageText("LibraryUnreachable")), 1);
    }
    const AccountChange added = OperatorAccounts(*away).add(QStringLiteral("new"), QStringLiteral("pw"), 0, clock.now());
    EXPECT_FALSE(added.ok);
    EXPECT_TRUE(added.error.contains(QStringLiteral("cannot be reached"))) << added.error.toStdString();
    EXPECT_FALSE(away->SetAutoLogin(QStringLiteral("op"), QStringLiteral("pw"), true));
    EXPECT_EQ(LibraryLocalCopy(copyFile).accounts().size(), 2u);
}

// The plays counted while the server was away are sent in the transaction
// that records their batch. The station stops after the server's commit and
// before clearing its copy (the copy is put back as it was on disk while the
// plays were being sent); started again, it adds them no second time, and
// plays of its next time away still count.
TEST_F(ServerAway, HeldBackPlaysAreCountedOnceWhateverStopsTheStation)
{
    int clip = -1;
    {
        auto a = withCopy();
        ASSERT_TRUE(a->connected()) << a->lastError().toStdString();
        ClipRecord record;
        record.ClipName = QStringLiteral("Song");
        record.FileName = QStringLiteral("/media/song.mpg");
        const std::optional<int> id = a->InsertClip(record);
        ASSERT_TRUE(id);
        clip = *id;
    }
    {
        auto away = withCopy(kNoServer);
        ASSERT_FALSE(away->connected());
        for (int i = 0; i < 3; ++i)
            away->AddRanking(clip);
    }
    EXPECT_EQ(playsOf(clip), 0);

    // Another connection holds the clip's row, so the station's sending waits
    // at the count; meanwhile the copy is taken as it is on disk.
    const QString sending = folder.filePath(QStringLiteral("sending.json"));
    std::atomic<bool> holding{false};
    std::atomic<bool> taken{false};
    std::thread holder([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setDatabaseName(server.database);
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("BEGIN"));
                query.exec(QStringLiteral("SELECT 1 FROM ClipLib WHERE ClipID = %1 FOR UPDATE").arg(clip));
                holding = true;
                QElapsedTimer waited;
                waited.start();
                QSqlQuery waiting(db);
                while (waited.elapsed() < 10000) {
                    if (waiting.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")) && waiting.next() &&
                        waiting.value(0).toInt() > 0) {
                        taken = QFile::copy(copyFile, sending);
                        break;
                    }
                    QThread::msleep(20);
                }
                query.exec(QStringLiteral("COMMIT"));
            }
            holding = true;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    });
    while (!holding)
        QThread::msleep(5);
    withCopy().reset();
    holder.join();
    ASSERT_TRUE(taken) << "the station sent its plays when it started with the server there";
    EXPECT_EQ(playsOf(clip), 3);

    // Stopped before clearing its copy: the copy as it was while sending.
    ASSERT_TRUE(QFile::remove(copyFile));
    ASSERT_TRUE(QFile::copy(sending, copyFile));
    {
        auto away = withCopy(kNoServer);
        away->AddRanking(clip);
        away->AddRanking(clip);
    }
    auto back = withCopy();
    ASSERT_TRUE(back->connected());
    EXPECT_EQ(playsOf(clip), 5) << "the batch already counted adds nothing, the later plays count";
    EXPECT_TRUE(LibraryLocalCopy(copyFile).pendingPlays().empty());
}
