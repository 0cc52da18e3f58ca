/*
 * TR6400Form is the station's main window. The constructor runs FormCreate, which opens the serial
 * play signal and builds timers, menus, the channel pages and the playout core. Channel 0's panel
 * is built by hand; the other channels clone it after the language step, and bindChannel then
 * wires each one to its player, level meter and overlays. The first show defers FormShow to the
 * event loop, which sizes the pages, starts the engines marked StartUp, starts the timers and
 * starts the overlays. Every close goes through FormCloseQuery, which tears down in a fixed order
 * and saves the configuration. Tag 1 marks a close asked for from outside, which asks no question.
 */
#include "app/ClipPane.h"
#include "i18n/LanguageTexts.h"
#include "app/ClipPreview.h"
#include "app/MainForm.h"

#include "app/ChannelPage.h"
#include "app/ChannelPagesView.h"
#include "app/HdOutputForm.h"
#include "app/OperatorMessages.h"
#include "app/PanelCloner.h"
#include "app/StationWatch.h"
#include "controls/PanelStatusBar.h"
#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "data/Station.h"
#include "player/DSVodPlayer.h"
#include "app/LevelMeter.h"
#include "data/TDM.h"
#include "i18n/Multilanguage.h"
#include "playout/CardOverlay.h"
#include "platform/Clock.h"
#include "playout/ClockRules.h"
#include "playout/ClockText.h"
#include "playout/ChannelPlayer.h"
#include "playout/ManualListStore.h"
#include "playout/PlayoutCore.h"
#include "playout/StationClock.h"
#include "playout/SerialPlaySignal.h"
#include "vestra/VestraKeyEvent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {


// A thin wrapper over findChild, which searches recursively and returns null when no child has
// that name.
template <typename T>
T *childNamed(QWidget *root, const QString &name)
{
    return root->findChild<T *>(name);
}

}  // namespace

// The loop level the main event loop will have once it runs. closeOnRequest treats anything deeper
// as a modal window still open: built at level 0, the stored value is 1, and a dialog's loop runs
// at 2.
TR6400Form::TR6400Form(const StationServices &services)
    : services_(services), mainLoopLevel_(QThread::currentThread()->loopLevel() + 1)
{
    setObjectName(QStringLiteral("TR6400Form"));
    FormCreate();
}

TR6400Form::~TR6400Form()
{
    // A window opened after this one tells no channel that is gone.
    if (core_ && services_.station->playout == core_.get())
        services_.station->playout = nullptr;
}

QString TR6400Form::ProductName() const
{
    return services_.station->agent.SoftName;
}

void TR6400Form::FormCreate()
{
    Station &station = *services_.station;
    if (services_.keepDisplayAwake)
        services_.keepDisplayAwake();

    // The lambda reads a channel's Comm32ID and SendPending from the station each time it is
    // called, so the serial side always sees current values.
    playSignal_ = std::make_unique<SerialPlaySignal>(
        *services_.playSignalPort1, *services_.playSignalPort2, station.COM32, station.channelCount, [&station](int k) {
            const TPlayerProperty &c = station.channels[std::size_t(k)];
            return SerialChannelView{c.Comm32ID, c.SendPending};
        });
    playSignal_->openSerialPorts();
    station.serialPorts = playSignal_->portNames();

    buildTimers();
    if (station.COM32)
        TimerPortWatch->start();
    buildMenus();
    buildToolBar();

    // Uses the first monitor, or 1280x720 when none is known; the window fills that size from the
    // origin.
    const QRect screen = services_.monitors.value(0, QRect(0, 0, 1280, 720));
    setGeometry(QRect(QPoint(0, 0), screen.size()));
    rememberedDay_ = services_.clock->now().date();
    if (screen.width() < 1024 || screen.height() < 720)
        services_.messages->warning(this, QString(), LanguageText("ResolutionAdvice"));

    // With a second monitor the station is cut to one channel, whose output window covers that
    // monitor.
    if (services_.monitors.size() >= 2) {
        station.channelCount = 1;
        station.channels.resize(1);
        hdOutput_ = std::make_unique<THDMIForm>(services_.monitors.at(1));
        AttachMultilanguage(hdOutput_.get(), station.paths.programDir);
    }

    buildPages();
    // The fixed menu items exist before the language step, so that the language file carries them.
    buildAllChannelMenu();
    BuildEngineMenus();
    // The language's texts replace the designed ones before the window fills in texts of its own.
    Multilanguage1 = new TMultilanguage(this, station.paths.programDir);
    Multilanguage1->informOperator = [this](QWidget *window, const QString &caption, const QString &text) {
        services_.messages->information(window, caption, text);
    };
    Multilanguage1->activate();
    setWindowTitle(ProductName());
    childNamed<QTabWidget>(channels_.front().PanelDupMain, QStringLiteral("PC_PlayerCtrl"))
        ->setTabText(1, AutoPageCaption(rememberedDay_));

    // The exact 1280-pixel width alone triggers the wider columns, and it is applied before
    // cloning, so the clones copy them.
    if (screen.width() == 1280) {
        WidenChannelColumnsFor1280(channels_.front().PanelDupMain);
        if (clipPane_)
            clipPane_->widenColumnsFor1280();
    }
    // Channels 1 and up are cloned from channel 0's panel only after the language step, so each
    // clone copies the texts as they are by then.
    for (int k = 1; k < station.channelCount; ++k) {
        QWidget *clone = CloneChannelPanel(channels_.front().PanelDupMain, BuildChannelPanel);
        // The tag property carries the channel index for code that only sees the panel.
        clone->setProperty("tag", k);
        PC_MainControl->widget(k)->layout()->addWidget(clone);
        channels_.push_back(TChannelControls{clone});
    }
    childNamed<PanelStatusBar>(channels_.front().PanelDupMain, QStringLiteral("StatusBar1"))->setPanelText(13, ProductName());
    // Bound only after every panel exists, since bindChannel looks its controls up by suffixed
    // name.
    for (int k = 0; k < station.channelCount; ++k)
        bindChannel(k);
    buildPlayout();

    LoadClipTypeTabs();
    placeClipPane();
    refreshCloseTime();
    TParameterInfo &params = station.params;
    // No data module means no auto-login. Otherwise GetAutoLogin decides, and it also fills
    // AutoUser and Popedom.
    params.AutoLogin = services_.dataModule && services_.dataModule->GetAutoLogin(params.AutoUser, params.Popedom);
}

// The clip-type tabs of the clip pane: "所有节目", then the library's types in their order; tab 0 selected.
void TR6400Form::LoadClipTypeTabs()
{
    // Clearing first lets this run again without duplicating tabs.
    while (TabCtrlClipTypes->count() > 0)
        TabCtrlClipTypes->removeTab(0);
    if (services_.dataModule) {
        for (const QString &type : services_.dataModule->ClipTypes)
            TabCtrlClipTypes->addTab(type);
    }
    TabCtrlClipTypes->insertTab(0, LanguageText("AllClipTypes"));
    TabCtrlClipTypes->setCurrentIndex(0);
}

void TR6400Form::buildPages()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    PC_MainControl = new QTabWidget(central);
    PC_MainControl->setObjectName(QStringLiteral("PC_MainControl"));
    layout->addWidget(PC_MainControl, 1);
    PanelClock = new QLabel(central);
    PanelClock->setObjectName(QStringLiteral("PanelClock"));
    PanelClock->setAlignment(Qt::AlignCenter);
    QFont clockFont = PanelClock->font();
    clockFont.setPointSize(clockFont.pointSize() + 6);
    clockFont.setBold(true);
    PanelClock->setFont(clockFont);
    layout->addWidget(PanelClock);
    setCentralWidget(central);

    PanelBottom = new QWidget(central);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto *bottomLayout = new QVBoxLayout(PanelBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    TabCtrlClipTypes = new QTabBar(PanelBottom);
    TabCtrlClipTypes->setObjectName(QStringLiteral("TabCtrlClipTypes"));
    bottomLayout->addWidget(TabCtrlClipTypes);
    // The clip pane and preview exist only with both a data module and a clip library. The preview
    // borrows TimerPreVideo, so buildTimers must have run first, as FormCreate does.
    if (services_.dataModule && services_.clipLibrary) {
        clipPane_ = new ClipPane(*services_.dataModule, *services_.clipLibrary, *TabCtrlClipTypes,
                                 [this] { return windowTitle(); }, [this] { return hasRights(); }, PanelBottom);
        const Station &station = *services_.station;
        clipPreview_ = new ClipPreview(*services_.dataModule, *services_.messages,
                                       [&station](const QString &file) { return ResolveMediaFile(station, file); },
                                       *TimerPreVideo, PanelBottom);
        auto *clipRow = new QHBoxLayout;
        clipRow->addWidget(clipPane_, 1);
        clipRow->addWidget(clipPreview_);
        bottomLayout->addLayout(clipRow, 1);
    }

    const int count = services_.station->channelCount;
    for (int k = 0; k < count; ++k) {
        auto *page = new QWidget(PC_MainControl);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // Placeholder texts; bindChannel replaces each with the channel's Title.
        PC_MainControl->addTab(page, k == 0 ? QString() : QString::number(k));
    }

    // Only channel 0's panel is built here; FormCreate clones it for the rest.
    QWidget *panel = BuildChannelPanel();
    panel->setProperty("tag", 0);
    childNamed<QTabWidget>(panel, QStringLiteral("PC_PlayerCtrl"))->setCurrentIndex(0);
    PC_MainControl->widget(0)->layout()->addWidget(panel);
    channels_.push_back(TChannelControls{panel});

    // Before the first show, placement is left to the placeClipPane call in FormCreate.
    connect(PC_MainControl, &QTabWidget::currentChanged, this, [this] {
        if (shown_)
            placeClipPane();
    });
}

void TR6400Form::bindChannel(int k)
{
    Station &station = *services_.station;
    TPlayerProperty &record = station.channels[std::size_t(k)];
    TChannelControls &c = channels_[std::size_t(k)];
    QWidget *panel = c.PanelDupMain;
    // Channel 0's controls carry plain names and channel k's carry k appended, e.g.
    // "LabelDuration2" for channel 2.
    const QString suffix = k == 0 ? QString() : QString::number(k);
    auto named = [&](const char *name) { return QString::fromLatin1(name) + suffix; };

    PC_MainControl->setTabText(k, record.Title);
    c.LabelDuration = childNamed<QLabel>(panel, named("LabelDuration"));
    c.StatusBar1 = childNamed<PanelStatusBar>(panel, named("StatusBar1"));
    c.PC_PlayerCtrl = childNamed<QTabWidget>(panel, named("PC_PlayerCtrl"));
    c.LV_Manual = childNamed<QTreeWidget>(panel, named("LV_Manual"));
    c.LV_AutoSchedule = childNamed<QTreeWidget>(panel, named("LV_AutoSchedule"));
    c.LV_AutoSchedule->setProperty("tag", k);
    c.LV_ScheduleOSD = childNamed<QTreeWidget>(panel, named("LV_ScheduleOSD"));
    c.CB_AudioChannel = childNamed<QComboBox>(panel, named("CB_AudioChannel"));
    c.TB_Pos = childNamed<QSlider>(panel, named("TB_Pos"));
    c.TB_Volume = childNamed<QSlider>(panel, named("TB_Volume"));
    c.LabelAlert = childNamed<QLabel>(panel, named("LabelAlert"));
    c.LabelStream = childNamed<QLabel>(panel, named("LabelStream"));

    c.TB_Volume->setValue(record.Volume);
    sizeProgramGroup(k);
    // Status-bar panels 1, 3 and 5 host the volume slider, position slider and audio-channel
    // combo.
    c.StatusBar1->setPanelControl(1, c.TB_Volume);
    c.StatusBar1->setPanelControl(3, c.TB_Pos);
    c.StatusBar1->setPanelControl(5, c.CB_AudioChannel);

    if (services_.makePlayer) {
        players_.push_back(makeChannelPlayer(k));
        c.Player = players_.back().get();
    }
    // A panel without a level meter simply has none. A channel without a player gets a meter with
    // no source, which then stays still.
    if (auto *meter = panel->findChild<LevelMeter *>(named("LevelMeter"))) {
        if (c.Player)
            meter->setSource(c.Player->Levels());
        // Captures the channel record by reference, so each repaint reads the target as it is
        // then.
        meter->setTarget([&record] { return record.Loudness.target; });
    }

    // The advertisement image is added only when it is switched on, named, and exists as a file.
    if (record.VisibleAdImg && !record.ADImage.isEmpty() && QFileInfo(record.ADImage).isFile())
        services_.cardOverlay->addImageItems(k, record.ADX, record.ADY, record.ADImage);
    record.TextHeight = services_.cardOverlay->getHeightOsdText(k, QStringLiteral("高度"), record.FontName, record.FontSize);
    // Base 525 when the player's OutFormat is 3, otherwise 435, less the text height: a 30-pixel
    // text with format 3 gives 495.
    record.CrawlBaseY = (c.Player && c.Player->OutFormat() == 3 ? 525 : 435) - record.TextHeight;

    connect(c.LV_AutoSchedule, &QTreeWidget::itemDoubleClicked, this, [this] { runCommand(QStringLiteral("ID_SET_Schedule")); });
    connect(c.LV_ScheduleOSD, &QTreeWidget::itemDoubleClicked, this, [this] { runCommand(QStringLiteral("ID_Set_OSDSchedule")); });
    connect(c.PC_PlayerCtrl, &QTabWidget::currentChanged, this, [this] {
        if (shown_)
            placeClipPane();
    });
    // One Dragging flag is shared by every channel's position slider.
    for (QSlider *bar : {c.TB_Pos})
        connect(bar, &QSlider::sliderPressed, this, [this] { Dragging = true; }),
            connect(bar, &QSlider::sliderReleased, this, [this] { Dragging = false; });
}

// The clip pane sits on the active channel page and shows only with that page's manual playlist.
// A player set up for the output window; the channel's thread takes it over.
std::unique_ptr<TDSVodPlayer> TR6400Form::makeChannelPlayer(int k)
{
    // With an output window, the player gets its handle before InitDevice. Otherwise it is
    // initialised only when it has a feed name, and left uninitialised when it has none.
    std::unique_ptr<TDSVodPlayer> player = services_.makePlayer ? services_.makePlayer(k) : nullptr;
    if (player && hdOutput_) {
        player->setHdmiHandle(qint64(hdOutput_->winId()));
        player->InitDevice();
    } else if (player && !player->FeedName().isEmpty()) {
        player->InitDevice();  // the channel goes to air on its stream
    }
    return player;
}

void TR6400Form::placeClipPane()
{
    // An index outside the channels, such as -1 with no tabs, leaves the pane where it is.
    const int active = PC_MainControl->currentIndex();
    if (active < 0 || active >= int(channels_.size()))
        return;
    QWidget *page = PC_MainControl->widget(active);
    // Reparents the shared bottom panel into the active page only when it is not already there.
    if (PanelBottom->parentWidget() != page)
        page->layout()->addWidget(PanelBottom);
    // Shows the pane only while that channel's player tabs are on tab 0.
    PanelBottom->setVisible(channels_[std::size_t(active)].PC_PlayerCtrl->currentIndex() == 0);
}

void TR6400Form::refreshCloseTime()
{
    const TParameterInfo &params = services_.station->params;
    LabelCloseTime->setText(CloseTimeText(params));
}

void TR6400Form::refreshClock()
{
    const QDateTime now = services_.clock->now();
    // The clock's wording follows the language's English flag; the tooltip carries the date.
    PanelClock->setText(ClockText(now, Multilanguage1->isEnglish()));
    PanelClock->setToolTip(DateText(now.date()));
}

void TR6400Form::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    // Set before the deferred call, so later tab changes may move the clip pane and repeated shows
    // do nothing more.
    shown_ = true;
    // The first show runs once the window is on screen, from the event loop.
    QTimer::singleShot(0, this, &TR6400Form::FormShow);
}

// The program schedule takes half the channel pages' height, less 20 pixels.
void TR6400Form::sizeProgramGroup(int k)
{
    const QString name = k == 0 ? QStringLiteral("GB_Program") : QStringLiteral("GB_Program%1").arg(k);
    if (auto *program = childNamed<QWidget>(channels_[std::size_t(k)].PanelDupMain, name))
        program->setFixedHeight(std::max(120, PC_MainControl->height() / 2 - 20));
}

void TR6400Form::FormShow()
{
    Station &station = *services_.station;
    // Only now do the pages have their height.
    for (int k = 0; k < int(channels_.size()); ++k)
        sizeProgramGroup(k);
    refreshClock();
    emit firstShown();
    const ChannelPlayer *firstPlayer = channelPlayer(0);
    // Warns when the first channel's player reports DriverOK as -1, or when there is no player and
    // no output window either.
    if (firstPlayer ? firstPlayer->DriverOK() == -1 : !hdOutput_)
        services_.messages->warning(this, QString(), LanguageText("NoOutputDevice"));
    // Once a close has been requested or completed by this point, no engine, timer or overlay
    // starts.
    if (closed_ || closeRequested_)
        return;

    const QList<QAction *> engineItems = PopupMenuSchedule->actions();
    for (int k = 0; k < station.channelCount; ++k) {
        // The schedule menu's first actions stand for the channels in order, as EngineMenuClick
        // also assumes; triggering one switches that engine on.
        if (station.channels[std::size_t(k)].StartUp)
            engineItems.at(k)->trigger();
    }
    TimerSchedule->start();
    TimerClock->start();
    TimerLogin->start();

    if (hdOutput_) {
        hdOutput_->show();
        // The overlays get both window handles; the output window is shown before its handle is
        // passed on.
        core_->StartOverlays(winId(), hdOutput_->winId());
        emit outputShown();
    } else {
        core_->StartOverlays(winId(), 0);  // the first channel's stream, when only it shows its graphics
    }
}

bool TR6400Form::event(QEvent *event)
{
    // Keys pressed while an overlay window has the focus count as pressed here.
    if (const int key = vestra::forwardedKey(event); key >= 0) {
        // A forwarded key of 0 is swallowed. A positive one is re-sent as a plain press to the
        // focused widget, or to the window itself.
        if (key > 0) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(focusWidget() ? focusWidget() : this, &press);
        }
        return true;
    }
    return QMainWindow::event(event);
}

void TR6400Form::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TR6400Form::closeOnRequest()
{
    // Tag 1 makes FormCloseQuery skip the question and send a failed save to stderr instead of a
    // message box.
    Tag = 1;
    closeRequested_ = true;
    // A message box or dialog still waiting for the operator must not hold the station open.
    CloseModalWindows(this);
    // The code that opened a modal window goes on once that window's event
    // loop returns, and may still use the players: until it has returned, the
    // close waits, closing whatever that code opens next.
    if (QThread::currentThread()->loopLevel() > mainLoopLevel_) {
        // Inside a nested loop, the close is handed to TimerCloseRequest instead of closing now.
        TimerCloseRequest->start();
        return;
    }
    close();
}

bool TR6400Form::FormCloseQuery()
{
    // A second close after a completed one passes straight through, with no second teardown.
    if (closed_)
        return true;
    // Only an operator's close (Tag 0) asks for confirmation; declining leaves everything running.
    if (Tag == 0 && !services_.messages->question(this, ProductName(), LanguageText("CloseProgram")))
        return false;

    // The timers stop first, so no tick reaches a player or the schedule during teardown.
    TimerSchedule->stop();
    TimerClock->stop();
    TimerLogin->stop();
    TimerCloseRequest->stop();
    if (core_) {
        core_->EndAsRun();
        core_->StopOverlays();
        // Nothing reaches a player once it is gone.
        for (int k = 0; k < core_->channelCount(); ++k)
            core_->channel(k).player = nullptr;
    }
    channelPlayers_.clear();
    // The players go before the output window they draw into: a video sink
    // must never outlive its window.
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        // Players are released one channel at a time, with a 100 ms pause after each.
        if (k < players_.size() && players_[k]) {
            players_[k].reset();
            QThread::msleep(100);
        }
        channels_[k].Player = nullptr;
    }
    // The station stops pointing at this window's playout before the output window goes.
    services_.station->playout = nullptr;
    hdOutput_.reset();
    playSignal_->closeSerialPorts();
    services_.cardOverlay->freeAll();
    // The clip preview closes its own graph and drops any pending open.
    if (clipPreview_)
        clipPreview_->SB_StopClick();
    if (!SaveConfiguration(*services_.station)) {
        const QString text = LanguageText("ParametersNotWritten").arg(services_.station->paths.configFile());
        // A close that another process asked for has nobody to answer a message
        // box, which would hold the station open: the service's log gets it.
        if (Tag == 0)
            services_.messages->warning(this, ProductName(), text);
        else
            std::fprintf(stderr, "ravelle: %s\n", text.toLocal8Bit().constData());
    }
    // Marks the teardown done, so a repeated query returns true at once.
    closed_ = true;
    return true;
}

void TR6400Form::TimerSendTimer()
{
    // Stopping first makes each start of TimerSend apply the armed send once.
    TimerSend->stop();
    playSignal_->applyArmedSend();
}

void TR6400Form::TimerLoginTimer()
{
    TimerLogin->stop();
    // The timer's tag property holds the login stage: 0 on the first run, 2 once logged in.
    const int stage = TimerLogin->property("tag").toInt();
    // With auto-login, the first run marks the stage done without prompting.
    if (stage == 0 && services_.station->params.AutoLogin) {
        TimerLogin->setProperty("tag", 2);
        return;
    }
    if (!loginPrompt_)
        return;
    // The prompt's flag is true for stages 0 and 1. Any outcome other than Ok or Cancel leaves the
    // stage as it was, and the timer stays stopped until ID_ACT_LOGINClick restarts it.
    const LoginOutcome outcome = loginPrompt_(this, stage == 0 || stage == 1);
    if (outcome.result == LoginResult::Ok) {
        TimerLogin->setProperty("tag", 2);
        services_.station->params.Popedom = outcome.popedom;
    } else if (outcome.result == LoginResult::Cancel) {
        // Cancelling the login closes the station as a requested close, with no confirmation
        // question.
        closeOnRequest();
    }
}

void TR6400Form::ID_ACT_LOGINClick()
{
    TimerLogin->start();
}

void TR6400Form::EngineMenuClick(QAction *item)
{
    Station &station = *services_.station;
    const int n = station.channelCount;
    // A tag below the channel count names a single channel. A tag equal to the count switches
    // every engine on, and any higher tag switches them all off: with 2 channels, tag 2 is all on
    // and tag 3 all off.
    const int tag = item->property("tag").toInt();
    const QList<QAction *> items = PopupMenuSchedule->actions();

    auto switchChannel = [&](int channel, bool value) {
        QAction *channelItem = items.at(channel);
        TPlayerProperty &record = station.channels[std::size_t(channel)];
        channelItem->setChecked(value);
        // The check mark is always updated, but the engine is switched only when its AutoSchedule
        // value differs.
        if (record.AutoSchedule == value)
            return;
        core_->SwitchEngine(channel, value);
        // On the visible channel, the player tabs follow the engine: tab 1 when on, tab 0 when
        // off. That tab change also moves the clip pane through placeClipPane.
        if (channel == PC_MainControl->currentIndex())
            channels_[std::size_t(channel)].PC_PlayerCtrl->setCurrentIndex(value ? 1 : 0);
    };

    if (tag < n) {
        // A checkable item has already flipped its check when it is triggered.
        switchChannel(tag, item->isChecked());
    } else {
        for (int k = 0; k < n; ++k)
            switchChannel(k, tag == n);
    }
}
