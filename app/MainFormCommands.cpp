// The main window's menus, toolbar and timers, and the commands behind them.
#include "app/AboutForm.h"
#include "app/ClipPane.h"
#include "i18n/LanguageTexts.h"
#include "controls/DesignedControls.h"
#include "app/MainForm.h"
#include "app/OperatorMessages.h"
#include "app/StationUrl.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "player/DSVodPlayer.h"
#include "playout/ChannelPlayer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Creates the timer as a child of owner, so it is deleted with the window, and stopped, because a
// new QTimer does not run until start(). The object name lets findChild reach it.
QTimer *timer(QObject *owner, const char *name, int interval, bool singleShot)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

}  // namespace

// Intervals are in milliseconds and nothing is started here. TimerSchedule's timeout is connected
// later, in buildPlayout, because its handler calls into core_.
void TR6400Form::buildTimers()
{
    TimerSchedule = timer(this, "TimerSchedule", 100, false);
    TimerClock = timer(this, "TimerClock", 1000, false);
    TimerPreVideo = timer(this, "TimerPreVideo", 1000, false);
    TimerLogin = timer(this, "TimerLogin", 100, true);
    TimerLogin->setProperty("tag", 0);
    TimerSend = timer(this, "TimerSend", 100, true);
    TimerPortWatch = timer(this, "TimerPortWatch", 1000, false);
    // A single-shot timer that calls closeOnRequest 50 ms after it is started, so a close that
    // could not finish inside modal code is retried from the event loop.
    TimerCloseRequest = timer(this, "TimerCloseRequest", 50, true);
    connect(TimerClock, &QTimer::timeout, this, &TR6400Form::TimerClockTimer);
    connect(TimerLogin, &QTimer::timeout, this, &TR6400Form::TimerLoginTimer);
    connect(TimerSend, &QTimer::timeout, this, &TR6400Form::TimerSendTimer);
    connect(TimerPortWatch, &QTimer::timeout, this, &TR6400Form::TimerPortWatchTimer);
    connect(TimerCloseRequest, &QTimer::timeout, this, &TR6400Form::closeOnRequest);
}

// The object names given to MakeMenuItem are the keys that runCommand, the toolbar buttons and the
// commandAccepted handlers use to find or match a command. Renaming one silently breaks those
// lookups.
void TR6400Form::buildMenus()
{
    QMenu *operation = menuBar()->addMenu(QStringLiteral("操作(&F)"));
    operation->setObjectName(QStringLiteral("ID_ACT"));
    connect(MakeMenuItem(operation, "ID_ACT_LOGIN", QStringLiteral("用户登录")), &QAction::triggered, this, &TR6400Form::ID_ACT_LOGINClick);
    // User management passes the same rights gate as the settings commands. It also does nothing
    // when no openUserManagement service was supplied.
    connect(MakeMenuItem(operation, "ID_ACT_USER", QStringLiteral("用户管理")), &QAction::triggered, this,
            [this] {
                if (gatedCommand(QStringLiteral("ID_ACT_USER")) && services_.openUserManagement)
                    services_.openUserManagement(this);
            });
    // The item exists but is hidden, so a name lookup still finds it.
    MakeMenuItem(operation, "ID_ACT_Export", QStringLiteral("数据导出"))->setVisible(false);
    // Goes through QWidget::close, so the close event is sent and closeEvent can still refuse the
    // close.
    connect(MakeMenuItem(operation, "ID_ACT_CLOSE", QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);

    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settings->setObjectName(QStringLiteral("ID_SET"));
    // These five items only call gatedCommand. The windows themselves open from the
    // commandAccepted handlers below, which pick their command by name.
    const std::pair<const char *, const char *> gated[] = {
        {"ID_SET_CLIP", "节目入库"},     {"ID_SET_Schedule", "节目制单"}, {"ID_Set_OSDSchedule", "字幕制单"},
        {"ID_ACT_OSD", "字幕设置"},      {"ID_SET_OPTIONS", "参数设置"},
    };
    for (const auto &[name, caption] : gated) {
        const QString command = QString::fromLatin1(name);
        connect(MakeMenuItem(settings, name, QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, command] { gatedCommand(command); });
    }
    // Each accepted command reaches all three handlers in connection order. Every handler ignores
    // names that are not its own.
    connect(this, &TR6400Form::commandAccepted, this, [this](const QString &command) {
        if (command == QLatin1String("ID_SET_OPTIONS"))
            ID_SET_OPTIONSClick();
    });

    connect(this, &TR6400Form::commandAccepted, this, [this](const QString &command) {
        if (command == QLatin1String("ID_SET_CLIP"))
            ID_SET_CLIPClick();
        if (command == QLatin1String("ID_SET_Schedule") && services_.openScheduleDesigner)
            services_.openScheduleDesigner(this, activeChannel(), designerClipMenu());
    });

    connect(this, &TR6400Form::commandAccepted, this, [this](const QString &command) {
        // The overlay schedule and overlay settings both need at least one channel page.
        if (command == QLatin1String("ID_Set_OSDSchedule") && !channels_.empty() && services_.openOverlaySchedule)
            services_.openOverlaySchedule(this, activeChannel());
        if (command != QLatin1String("ID_ACT_OSD") || channels_.empty() || !services_.openOverlaySettings)
            return;
        // There is one entry per channel, in channel order. A channel with no player gets -1; for
        // example, two channels where only the first has a player give {DriverOK of channel 0,
        // -1}.
        std::vector<int> driverStates;
        for (int k = 0; k < int(channels_.size()); ++k)
            driverStates.push_back(channelPlayer(k) ? channelPlayer(k)->DriverOK() : -1);
        // hdOutput_ tells the dialog whether an output window exists.
        services_.openOverlaySettings(this, activeChannel(), hdOutput_ != nullptr, driverStates);
    });

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("ID_HELP"));
    connect(MakeMenuItem(help, "ID_HELP_URL", QStringLiteral("公司主页")), &QAction::triggered, this, &TR6400Form::ID_HELP_URLClick);
    MakeMenuItem(help, "ID_HELP_CHM", QStringLiteral("帮助文件"))->setVisible(false);
    connect(MakeMenuItem(help, "ID_HELP_SUBJECT", QStringLiteral("关于版权")), &QAction::triggered, this,
            &TR6400Form::ID_HELP_SUBJECTClick);

    // Both popups start empty. BuildEngineMenus and buildAllChannelMenu fill them.
    PopupMenuSchedule = new QMenu(this);
    PopupMenuSchedule->setObjectName(QStringLiteral("PopupMenuSchedule"));
    PM_StartAll = new QMenu(this);
    PM_StartAll->setObjectName(QStringLiteral("PM_StartAll"));
}

void TR6400Form::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Makes a text-only button owned by the toolbar and appends it.
    auto addButton = [&](const char *name, const QString &caption, const QString &hint) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolTip(hint);
        bar->addWidget(button);
        return button;
    };
    // A toolbar button runs its menu item only while that item is enabled.
    auto runsItem = [this](QToolButton *button, const char *itemName) {
        // The item is looked up by name at each click, so a missing item makes the click a no-op.
        connect(button, &QToolButton::clicked, this, [this, itemName] {
            if (auto *item = findChild<QAction *>(QString::fromLatin1(itemName)); item && item->isEnabled())
                item->trigger();
        });
    };
    runsItem(addButton("SP_Tool_Exit", QStringLiteral("关闭"), QStringLiteral("关闭系统")), "ID_ACT_CLOSE");
    runsItem(addButton("SB_Tool_Lock", QStringLiteral("锁/解"), QStringLiteral("锁屏/解锁")), "ID_ACT_LOGIN");
    runsItem(addButton("SB_Options", QStringLiteral("选项"), QString()), "ID_SET_OPTIONS");
    runsItem(addButton("SP_Tool_ScheduleOSD", QStringLiteral("字幕制单"), QString()), "ID_Set_OSDSchedule");
    runsItem(addButton("SP_Tool_Schedule", QStringLiteral("节目制单"), QString()), "ID_SET_Schedule");
    runsItem(addButton("SB_OSD", QStringLiteral("字幕设置"), QString()), "ID_ACT_OSD");
    // These two buttons run no item. They open their popup under themselves.
    QToolButton *engines = addButton("SP_Tool_Time", QStringLiteral("定时引擎▼"), QString());
    connect(engines, &QToolButton::clicked, this, [this, engines] { dropMenuBelow(engines, PopupMenuSchedule); });
    QToolButton *all = addButton("SB_StartAll", QStringLiteral("手动操做▼"), QString());
    connect(all, &QToolButton::clicked, this, [this, all] { dropMenuBelow(all, PM_StartAll); });

    bar->addSeparator();
    // LabelCloseTime is filled later, by refreshCloseTime and by the clock timer.
    LabelCloseTime = new QLabel(bar);
    LabelCloseTime->setObjectName(QStringLiteral("LabelCloseTime"));
    bar->addWidget(LabelCloseTime);
}

void TR6400Form::dropMenuBelow(QToolButton *button, QMenu *menu)
{
    // The point (0, height) in the button's own coordinates is its bottom-left corner, so the menu
    // opens just under the button.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Cleared first so repeated calls do not stack items. The channel items come first:
// afterParametersConfirmed renames action k as channel k's title. With two channels the tags run
// 0, 1, then -1 for the separator, then 2 for start-all and 3 for stop-all.
void TR6400Form::BuildEngineMenus()
{
    const Station &station = *services_.station;
    const int n = station.channelCount;
    PopupMenuSchedule->clear();
    auto add = [this](const QString &caption, int tag, bool checkable, const char *name = "") {
        QAction *item = PopupMenuSchedule->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setProperty("tag", tag);
        item->setCheckable(checkable);
        connect(item, &QAction::triggered, this, [this, item] { EngineMenuClick(item); });
    };
    for (int k = 0; k < n; ++k)
        add(station.channels[std::size_t(k)].Title, k, true);
    // The separator is also an action, so it gets a tag that no channel or command shares.
    PopupMenuSchedule->addSeparator()->setProperty("tag", -1);
    add(QStringLiteral("启动所有引擎"), n, false, "PopupMenuSchedule_StartAll");
    add(QStringLiteral("停止所有引擎"), n + 1, false, "PopupMenuSchedule_StopAll");
}

// Any Popedom above zero grants the rights. Zero or less shows the NoRights message and refuses.
bool TR6400Form::hasRights()
{
    if (services_.station->params.Popedom > 0)
        return true;
    services_.messages->information(this, windowTitle(), LanguageText("NoRights"));
    return false;
}

bool TR6400Form::gatedCommand(const QString &actionName)
{
    if (!hasRights())
        return false;
    // Emitted within the window's own thread, so the connected handlers run, and their windows
    // open, before this returns.
    emit commandAccepted(actionName);
    return true;
}

void TR6400Form::runCommand(const QString &actionName)
{
    if (auto *item = findChild<QAction *>(actionName))
        item->trigger();
}

void TR6400Form::ID_HELP_URLClick()
{
    // Only a URL accepted by IsOpenableStationUrl is opened, and it is parsed in strict mode.
    const QString url = services_.station->agent.Url;
    if (IsOpenableStationUrl(url) && services_.openUrl)
        services_.openUrl(QUrl(url, QUrl::StrictMode));
}

void TR6400Form::ID_HELP_SUBJECTClick()
{
    // Modal: exec blocks in a nested event loop until the box closes.
    TAboutForm about(ProductName(), services_.station->agent.Content, services_.station->paths.programDir, this);
    about.exec();
}

// The clip pane's menu, for the designer's grid; none without a clip pane.
ClipGridMenu TR6400Form::designerClipMenu()
{
    // Without a clip pane the menu is an empty function.
    if (!clipPane_)
        return {};
    // The QPointer makes the menu do nothing once the pane is gone, even if the designer keeps it
    // longer.
    return [pane = QPointer<ClipPane>(clipPane_)](QAbstractItemView *grid, QTabBar *types, const QPoint &globalPos) {
        if (pane)
            pane->popupFor(grid, types, globalPos);
    };
}

// The clip library manager; afterwards the clip pane's type tabs are built again and show every clip.
void TR6400Form::ID_SET_CLIPClick()
{
    // Without the service nothing changes, not even the search text.
    if (!services_.openClipLibrary)
        return;
    // The manager has no search field: it shows the whole library.
    if (services_.dataModule)
        services_.dataModule->ClipBase().setSearchText(QString());
    services_.openClipLibrary(this);
    LoadClipTypeTabs();
    // The type filter is cleared last, after the tabs are rebuilt.
    if (services_.dataModule)
        services_.dataModule->ClipBase().setTypeFilter(QString());
}
