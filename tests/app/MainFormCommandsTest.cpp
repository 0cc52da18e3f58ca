/*
 * Drives the main window's commands through the shared fixture: rights-gated commands are refused
 * with a message at rights -1 and 0 and accepted at 1, while a polling timer closes each window
 * they open and records its object name. Other tests check the menu captions, the close-time label
 * read from the config, that a cancelled login closes the window without the closing question, and
 * which web addresses the help link opens.
 */
#include "MainFormFixture.h"

#include "data/TDM.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kNoRights = QStringLiteral("用户权限不够,不能进行操作!");
// Six commands, so a refused run shows the no-rights message six times.
const char *kGatedCommands[] = {"ID_ACT_USER", "ID_SET_CLIP", "ID_SET_Schedule", "ID_Set_OSDSchedule", "ID_ACT_OSD",
                                "ID_SET_OPTIONS"};

// The operator who closes each window the moment it opens; the names of the
// windows it closed, in order.
class ModalCloser {
public:
    // Polls every 20 ms; a window opened by runCommand runs its own event loop, which still fires
    // this timer, so the window is closed and runCommand returns.
    ModalCloser()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // The name is taken before closing, while the widget is surely still there.
                opened << modal->objectName();
                modal->close();
            }
        });
        timer_.start();
    }
    void stop() { timer_.stop(); }

    QStringList opened;

private:
    QTimer timer_;
};
}  // namespace

TEST_F(MainFormFixture, CommandsNeedRights)
{
    create(oneMonitor());
    QStringList accepted;
    QObject::connect(form.get(), &TR6400Form::commandAccepted, [&](const QString &name) { accepted << name; });

    // Both -1 and 0 are below the rights the commands need.
    for (int popedom : {-1, 0}) {
        station.params.Popedom = popedom;
        messages.shown.clear();
        for (const char *command : kGatedCommands)
            form->runCommand(QString::fromLatin1(command));
        EXPECT_EQ(messages.count(kNoRights), 6) << "rights " << popedom;
        EXPECT_EQ(messages.shown.front().caption, form->windowTitle());
        EXPECT_TRUE(accepted.isEmpty());
    }

    // With rights each command opens its window of the station's wiring; the
    // operator closes each at once.
    ModalCloser closer;
    station.params.Popedom = 1;
    messages.shown.clear();
    for (const char *command : kGatedCommands)
        form->runCommand(QString::fromLatin1(command));
    closer.stop();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(accepted.size(), 6);
    // Without a clip library all six are accepted, but only these three open a window.
    EXPECT_EQ(closer.opened, (QStringList{"TDesignOsdForm", "TOsdSetForm", "TParamsForm"})) << "the windows without a library";

    // The toolbar runs the same items.
    accepted.clear();
    child<QToolButton>("SP_Tool_Schedule")->click();
    EXPECT_EQ(accepted, QStringList{"ID_SET_Schedule"});
}

// With a clip library every gated command opens the station's own window, as
// the program wires it.
TEST_F(MainFormFixture, WithALibraryEveryCommandOpensItsWindow)
{
    QDir().mkpath(root.filePath(QStringLiteral("prog")));
    TDM dm(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
    ASSERT_TRUE(dm.connected());
    // Set before create, so the form is built with the library.
    dataModule = &dm;
    create(oneMonitor());
    station.params.Popedom = 1;
    ModalCloser closer;
    for (const char *command : kGatedCommands)
        form->runCommand(QString::fromLatin1(command));
    closer.stop();
    EXPECT_EQ(closer.opened, (QStringList{"TUserForm", "TManageForm", "TDesignForm", "TDesignOsdForm", "TOsdSetForm", "TParamsForm"}));
    // The form goes before dm, which it was given, leaves scope.
    form.reset();
}

TEST_F(MainFormFixture, MenusCarryTheirCaptions)
{
    create(oneMonitor());
    const std::pair<const char *, const char *> items[] = {
        {"ID_ACT_LOGIN", "用户登录"}, {"ID_ACT_USER", "用户管理"},   {"ID_ACT_CLOSE", "退出"},
        {"ID_SET_CLIP", "节目入库"},  {"ID_SET_Schedule", "节目制单"}, {"ID_Set_OSDSchedule", "字幕制单"},
        {"ID_ACT_OSD", "字幕设置"},   {"ID_SET_OPTIONS", "参数设置"}, {"ID_HELP_URL", "公司主页"},
        {"ID_HELP_SUBJECT", "关于版权"}, {"ID_ACT_Export", "数据导出"}, {"ID_HELP_CHM", "帮助文件"},
    };
    for (const auto &[name, caption] : items) {
        auto *action = child<QAction>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(caption));
    }
    // Export and the help file are on the menu but hidden.
    EXPECT_FALSE(child<QAction>("ID_ACT_Export")->isVisible());
    EXPECT_FALSE(child<QAction>("ID_HELP_CHM")->isVisible());
    EXPECT_EQ(child<QToolButton>("SP_Tool_Exit")->toolTip(), QStringLiteral("关闭系统"));
    EXPECT_EQ(child<QToolButton>("SB_StartAll")->text(), QStringLiteral("手动操做▼"));
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("请设置关机时间"));
}

TEST_F(MainFormFixture, CloseTimeLabelShowsTodaysPlan)
{
    writeConfig("[ShutDownFlag]\r\nWeek2=1\r\n[ShutDownTime]\r\nWeek2=22:15:00\r\n");  // 7 May 2013 is a Tuesday
    create(oneMonitor());
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("关机时间：22:15:00"));
}

TEST_F(MainFormFixture, CancelledLoginClosesWithoutTheQuestion)
{
    struct Case {
        bool lockFirst;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        create(oneMonitor());
        std::vector<bool> firstFlags;
        std::vector<LoginResult> answers = c.lockFirst ? std::vector{LoginResult::Ok, LoginResult::Cancel}
                                                       : std::vector{LoginResult::Cancel};
        // Each login answers with the next queued result and records whether it was the first
        // login.
        form->setLoginPrompt([&](QWidget *, bool first) {
            firstFlags.push_back(first);
            const LoginResult r = answers.front();
            answers.erase(answers.begin());
            return LoginOutcome{r, 1};
        });
        show();
        auto *login = child<QTimer>("TimerLogin");
        // On a loaded machine the login timer may already have fired inside show().
        if (firstFlags.empty()) {
            EXPECT_TRUE(login->isActive());
            // Fires the login at once instead of waiting for the timer.
            QMetaObject::invokeMethod(login, "timeout", Qt::DirectConnection);
        }
        if (c.lockFirst) {
            EXPECT_EQ(station.params.Popedom, 1);
            EXPECT_TRUE(form->isVisible());
            // The first answer was Ok; locking starts the login timer again, and the second
            // answer, Cancel, must then close the window.
            child<QToolButton>("SB_Tool_Lock")->click();
            EXPECT_TRUE(login->isActive());
            QMetaObject::invokeMethod(login, "timeout", Qt::DirectConnection);
        }
        EXPECT_FALSE(form->isVisible()) << "lock first: " << c.lockFirst;
        // Zero: the cancelled login closes without asking the operator.
        EXPECT_EQ(messages.count(QStringLiteral("是否要关闭应用程序？")), 0);
        EXPECT_EQ(firstFlags.front(), true);
        if (c.lockFirst) {
            EXPECT_EQ(firstFlags.back(), false) << "the lock is not the first login";
        }
        form.reset();
    }
}

TEST_F(MainFormFixture, WebLinkOpensOnlyWebAddresses)
{
    QDir().mkpath(root.filePath(QStringLiteral("sys")));
    const std::pair<const char *, bool> cases[] = {
        {"https://tv.example/", true},   {"http://tv.example/about", true}, {"", false},
        {"file:///etc/passwd", false},   {"javascript:alert(1)", false},    {"http://www.example.com", false},
    };
    for (const auto &[url, opens] : cases) {
        QFile branding(root.filePath(QStringLiteral("sys/AgentInfo.ini")));
        ASSERT_TRUE(branding.open(QIODevice::WriteOnly | QIODevice::Truncate));
        branding.write(QByteArray("[Ravelle]\r\nUrl=") + url + "\r\n");
        branding.close();
        openedUrls.clear();
        // The form is made after each rewrite, so each case reads its own branding file.
        create(oneMonitor());
        form->runCommand(QStringLiteral("ID_HELP_URL"));
        EXPECT_EQ(openedUrls.size(), opens ? 1u : 0u) << url;
        form.reset();
    }
}
