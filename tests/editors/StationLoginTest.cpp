/*
 * Tests the station login prompt, its handling of a library file that is not a database, and the
 * main window's login wiring over a real accounts library. Dialogs are driven by queuing a
 * zero-delay timer before the blocking prompt call, so the callback runs inside the dialog's modal
 * loop and can fill it in and click it. The StationLogin fixture seeds one account with rights 1
 * and one with rights 0. MainWindowLibrary builds on it and assembles a station, its wiring and
 * the main form anew on each create() call.
 */
#include "AccountsFixture.h"

#include "support/FakeCardOverlay.h"
#include "support/FakeSerialPort.h"
#include "app/MainForm.h"
#include "app/StationWiring.h"
#include "support/TestStationOutside.h"
#include "data/StationStartup.h"
#include "editors/LoginForm.h"
#include "editors/StationLogin.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <functional>

namespace {

// Acts on the login dialog once its modal loop runs.
void whenLoginShows(std::function<void(TLoginForm &)> act)
{
    // The single shot fires only when an event loop runs again, which is the dialog's own modal
    // loop, so it must be queued before the prompt call.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TLoginForm *>(QApplication::activeModalWidget());
        // ASSERT_NE here returns only from this lambda, not from the test.
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

void logIn(TLoginForm &form, const char *user, const char *password)
{
    form.EditUser->setText(QString::fromLatin1(user));
    form.EditPassword->setText(QString::fromLatin1(password));
    form.BtnOK->click();
}

class StationLogin : public AccountsFixture {
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
        addAccount(QStringLiteral("op"), QStringLiteral("pw"), 0);
    }
    // Each call builds a fresh prompt over the shared library, messages and clock, so the prompts
    // in one test share no dialog.
    LoginPrompt prompt() { return MakeLoginPrompt(*dm, messages, clock, [] { return false; }); }
};

}  // namespace

TEST_F(StationLogin, PromptReportsTheLoginAndItsRights)
{
    whenLoginShows([](TLoginForm &form) {
        EXPECT_TRUE(form.ExitOnCancel);
        logIn(form, "op", "pw");
    });
    // Passing true is the case where the dialog exits on cancel; the lock case below passes false.
    LoginOutcome outcome = prompt()(nullptr, true);
    EXPECT_EQ(outcome.result, LoginResult::Ok);
    EXPECT_EQ(outcome.popedom, 0);

    whenLoginShows([](TLoginForm &form) { form.BtnCancel->click(); });
    EXPECT_EQ(prompt()(nullptr, true).result, LoginResult::Cancel);

    // The lock: cancel does not leave it, only a login does.
    whenLoginShows([](TLoginForm &form) {
        EXPECT_FALSE(form.ExitOnCancel);
        form.BtnCancel->click();
        // In the lock case the cancel click leaves the dialog showing, so logIn can still run on
        // the same form.
        EXPECT_TRUE(form.isVisible());
        // The name in capitals still logs in as admin with rights 1, so the name match ignores
        // case.
        logIn(form, "ADMIN", "s3cret");
    });
    outcome = prompt()(nullptr, false);
    EXPECT_EQ(outcome.result, LoginResult::Ok);
    EXPECT_EQ(outcome.popedom, 1);
}

TEST(StationLoginWithoutLibrary, NobodyLogsInAndPlayoutGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    }
    TDM dm(path);
    // Bytes that are not a database leave the data module disconnected.
    ASSERT_FALSE(dm.connected());
    const QString message = LibraryFailureMessage(dm);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("不是数据库")));

    FakeOperatorMessages messages;
    FakeClock clock(QDateTime::currentDateTime());
    // No whenLoginShows is queued, so this call returns only if no login dialog is opened.
    const LoginOutcome outcome = MakeLoginPrompt(dm, messages, clock, {})(nullptr, true);
    EXPECT_EQ(outcome.result, LoginResult::Other) << "a cancel here would close the station";
    // Exactly one operator message is raised, and it names the library file.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("ClipBaseM.dat")));
}

// The main window over a real library: clip-type tabs, automatic login, user management.
class MainWindowLibrary : public StationLogin {
protected:
    Station station;
    FakeCardOverlay cardOverlay;
    FakeSerialPort port1;
    FakeSerialPort port2;
    // Counts calls to the user-management hook that create() installs.
    int userFormsOpened = 0;
    std::unique_ptr<StationWiring> wiring;
    std::unique_ptr<TR6400Form> form;

    void create()
    {
        StationPaths paths;
        paths.programDir = dir.filePath(QStringLiteral("prog/"));
        paths.systemDir = dir.filePath(QStringLiteral("sys/"));
        paths.libraryDir = dir.filePath(QStringLiteral("lib/"));
        PrepareStation(station, paths, clock.now());
        StationOutside outside = TestStationOutside(station, clock, messages, cardOverlay, port1, port2);
        outside.monitors = {QRect(0, 0, 1280, 1024)};
        outside.dataModule = dm.get();
        // The old form is destroyed before its wiring is replaced, since it was built from that
        // wiring's services.
        form.reset();
        wiring = std::make_unique<StationWiring>(outside);
        wiring->services().openUserManagement = [this](QWidget *) { ++userFormsOpened; };  // the operator's stand-in
        // The hook is replaced before the form is built from the services, so the form sees the
        // counting version.
        form = std::make_unique<TR6400Form>(wiring->services());
        wiring->attach(*form);
    }
};

TEST_F(MainWindowLibrary, ClipTypeTabsFollowTheLibrary)
{
    // Writes three clip types as one newline-separated string; the test requires the call to
    // return -1.
    ASSERT_EQ(dm->ClipTypeCommand(3, QStringLiteral("电影\n新闻\n广告")), -1);
    // The data module's cached list is reloaded by hand, so create() sees the new types.
    dm->ClipTypes = dm->LoadClipTypes();
    create();
    auto *tabs = form->findChild<QTabBar *>(QStringLiteral("TabCtrlClipTypes"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"所有节目", "电影", "新闻", "广告"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(MainWindowLibrary, AutomaticLoginIsReadAtCreation)
{
    create();
    EXPECT_FALSE(station.params.AutoLogin);
    EXPECT_EQ(station.params.Popedom, -1);
    form.reset();

    // The setting is stored after the first create(), and only the next create() picks it up.
    ASSERT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    create();
    EXPECT_TRUE(station.params.AutoLogin);
    EXPECT_EQ(station.params.AutoUser, QStringLiteral("admin"));
    EXPECT_EQ(station.params.AutoPassword, QString()) << "no password is kept for the automatic login";
    EXPECT_EQ(station.params.Popedom, 1);
}

TEST_F(MainWindowLibrary, UserManagementOpensForSuperUsersOnly)
{
    create();
    // Rights are set on the station params after creation, and the action checks them on each
    // trigger.
    station.params.Popedom = 0;
    form->findChild<QAction *>(QStringLiteral("ID_ACT_USER"))->trigger();
    EXPECT_EQ(userFormsOpened, 0);
    EXPECT_EQ(messages.count(QStringLiteral("用户权限不够,不能进行操作!")), 1);
    station.params.Popedom = 1;
    form->findChild<QAction *>(QStringLiteral("ID_ACT_USER"))->trigger();
    EXPECT_EQ(userFormsOpened, 1);
}
