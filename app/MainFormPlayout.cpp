// The main window over the playout core: the core is built once the channel
// pages exist, the timers drive it, and the channel pages' controls forward
// the operator's commands to it.
#include "app/ChannelPagesView.h"
#include "i18n/LanguageTexts.h"
#include "app/ClipPane.h"
#include "app/MainForm.h"
#include "app/OperatorMessages.h"
#include "app/StationWatch.h"
#include "webstatus/StatusService.h"
#include "app/TdmManualListStore.h"
#include "app/VodChannelPlayer.h"
#include "controls/PanelStatusBar.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "i18n/Multilanguage.h"
#include "platform/Clock.h"
#include "player/DSVodPlayer.h"
#include "playout/ClockRules.h"
#include "playout/PlayoutCore.h"
#include "playout/SerialPlaySignal.h"
#include "playout/StationClock.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Enter on the manual playlist plays the selected entry, as a double click does.
class EnterKeyFilter final : public QObject {
public:
    // Parented to the list it watches, so it is deleted together with it.
    EnterKeyFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    // Return and keypad Enter are consumed, so the list never sees them. Every other key goes on
    // to the list.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

}  // namespace

// Must run after the channel pages, players_, hdOutput_ and the two popups exist. It hands every
// player over to the core, and afterwards channels_[k].Player is null for each k.
void TR6400Form::buildPlayout()
{
    Station &station = *services_.station;
    std::vector<ChannelPlayer *> players;
    std::vector<int> playerNumbers;  // the on-air watch finds a channel's output by them
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        // Read before Player is cleared below. A channel without a player gets -1.
        playerNumbers.push_back(channels_[k].Player ? channels_[k].Player->PlayerNumber() : -1);
        // From here on the player is its channel thread's: the window asks the core's view of it.
        if (channels_[k].Player && k < players_.size() && players_[k]) {
            channelPlayers_.push_back(std::make_unique<VodChannelPlayer>(std::move(players_[k]), [this, k] { return makeChannelPlayer(int(k)); }));
            players.push_back(channelPlayers_.back().get());
        } else {
            players.push_back(nullptr);
        }
        channels_[k].Player = nullptr;
    }
    // Without a data module that keeps playlists, listStore_ stays null and the core gets no
    // store.
    if (services_.dataModule && services_.dataModule->keepsPlaylists())
        listStore_ = std::make_unique<TdmManualListStore>(*services_.dataModule);
    // Panel 13 of the first page's status bar carries the library server's state. It is set at
    // once if the server is already away, then on each change.
    if (TDM *dm = services_.dataModule; dm && dm->onServer() && !channels_.empty() && channels_.front().StatusBar1) {
        // The shared library's server: the first page says while it is away and when it is back.
        PanelStatusBar *bar = channels_.front().StatusBar1;
        if (!dm->connected())
            bar->setPanelText(13, LanguageText("LibraryServerAway"));
        connect(dm, &TDM::reachabilityChanged, this, [bar](bool reachable) {
            bar->setPanelText(13, LanguageText(reachable ? "LibraryServerBack" : "LibraryServerAway"));
        });
    }
    // The callback arms the play signal for that channel and restarts the single-shot TimerSend.
    // Asking again within 100 ms postpones the timeout.
    pagesView_ = std::make_unique<ChannelPagesView>(this, *services_.messages, channels_, [this](int channel) {
        playSignal_->armSend(channel);
        TimerSend->start();
    });

    PlayoutCore::Services core;
    core.station = &station;
    core.clock = services_.clock;
    core.view = pagesView_.get();
    core.store = listStore_.get();
    core.cardOverlay = services_.cardOverlay;
    // The graphics library goes to the core only when an output window exists.
    core.overlay = hdOutput_ ? services_.overlayLibrary : nullptr;
    core.runRecord = services_.runRecord;
    // Index 1 is the second monitor. value() returns a default entry when there is only one.
    core.outputSize = services_.monitors.value(1).size();
    if (!hdOutput_ && services_.streamOnlyOverlay && firstChannelStreams()) {
        // No monitor shows the first channel: its graphics go to its stream alone, placed on its picture.
        const StreamSettings &stream = station.channels.front().Stream;
        core.overlay = services_.streamOnlyOverlay;
        core.outputSize = QSize(stream.width, stream.height);
    }
    // The players vector is in channel order, with null where a channel has none.
    core_ = std::make_unique<PlayoutCore>(core, players);
    pagesView_->setCore(core_.get());
    station.playout = core_.get();
    // Without a power-off service there is no StationClock, and TimerClockTimer then only
    // refreshes the clock.
    if (services_.powerOff)
        stationClock_ = std::make_unique<StationClock>(station, *services_.powerOff, rememberedDay_);

    for (int k = 0; k < station.channelCount; ++k) {
        TPlayerProperty &record = station.channels[std::size_t(k)];
        core_->LoadManualList(k);
        // A saved index is restored only inside the loaded list. With 5 entries, a PlayIndex of 5
        // or -1 is ignored.
        if (record.PlayIndex >= 0 && record.PlayIndex < core_->channel(k).manual.count()) {
            core_->channel(k).manual.mark(record.PlayIndex, 3);
            pagesView_->manualListChanged(k);
        }
        core_->LoadTodaySchedule(k);
        core_->LoadTodayOsdSchedule(k);
        bindChannelCommands(k);
    }

    // Connected only now, because TimerScheduleTimer dereferences core_.
    connect(TimerSchedule, &QTimer::timeout, this, &TR6400Form::TimerScheduleTimer);

    std::vector<StationWatch::Channel> watched;
    for (int k = 0; k < int(channels_.size()); ++k) {
        const TChannelControls &c = channels_[std::size_t(k)];
        // Only channels 0 and 1 have a play-signal port. Later channels get null.
        SerialPort *port = k == 0 ? services_.playSignalPort1 : k == 1 ? services_.playSignalPort2 : nullptr;
        watched.push_back({playerNumbers[std::size_t(k)], port, c.PanelDupMain});
    }
    // Built last, since it watches the core and needs each channel's player number.
    stationWatch_ = std::make_unique<StationWatch>(station, *core_, *services_.clock, watched, services_.statusBoard);
    if (services_.statusService)
        stationWatch_->setStationNotice(services_.statusService->problem());
}

ChannelPlayer *TR6400Form::channelPlayer(int k) const
{
    // Null before the core exists or for an index outside the core's channel count.
    return core_ && k >= 0 && k < core_->channelCount() ? core_->channel(k).player : nullptr;
}

int TR6400Form::activeChannel() const
{
    // The active channel is the current tab index, or -1 when there are no tabs.
    return PC_MainControl->currentIndex();
}

// Buttons are found by name plus a suffix: channel 0 uses "SB_AddIcon", channel 1 uses
// "SB_AddIcon1". A missing button is skipped. Handlers act on activeChannel(), the page on screen,
// not on k.
void TR6400Form::bindChannelCommands(int k)
{
    const TChannelControls &c = channels_[std::size_t(k)];
    QWidget *panel = c.PanelDupMain;
    const QString suffix = k == 0 ? QString() : QString::number(k);
    auto button = [&](const char *name) { return panel->findChild<QAbstractButton *>(QString::fromLatin1(name) + suffix); };
    auto onClick = [&](const char *name, auto handler) {
        if (QAbstractButton *b = button(name)) {
            const int tag = b->property("tag").toInt();
            // The tag is read once, at binding time, so later changes to the property are ignored.
            connect(b, &QAbstractButton::clicked, this, [this, handler, tag] { handler(activeChannel(), tag); });
        }
    };

    onClick("SB_AddIcon", [this](int channel, int) {
        // The clip pane steps to the next clip only when the add succeeded.
        if (addCurrentClip(channel, -1) && clipPane_)
            clipPane_->stepToNextClip();
    });
    onClick("SB_DelIcon", [this](int channel, int) { core_->DeleteSelectedEntry(channel); });
    onClick("SB_ClsIcon", [this](int channel, int) { core_->ClearManualList(channel); });
    // The three mode buttons share one handler, and their tag picks the mode.
    for (const char *mode : {"SB_NorIcon", "SB_CycIcon", "SB_StopIcon"})
        onClick(mode, [this](int channel, int tag) { core_->SetSelectedEntryMode(channel, tag); });
    for (const char *move : {"SB_Up", "SB_Down"})
        onClick(move, [this](int channel, int tag) { core_->MoveSelectedEntry(channel, tag); });
    for (const char *transport : {"SB_VodPlay", "SB_VodPause", "SB_VodStop"})
        onClick(transport, [this](int channel, int tag) { core_->Transport(channel, tag); });

    connect(c.LV_Manual, &QTreeWidget::currentItemChanged, this, [this, list = c.LV_Manual](QTreeWidgetItem *item) {
        // With no current item the core's selection becomes -1.
        core_->channel(activeChannel()).manual.select(item ? list->indexOfTopLevelItem(item) : -1);
    });
    // A drop targets channel k itself, not the active page.
    AcceptClipDrops(c.LV_Manual, [this, k](const QList<int> &clipIds, int row) { dropClips(k, clipIds, row); });
    connect(c.LV_Manual, &QTreeWidget::itemDoubleClicked, this, [this] { core_->PlaySelectedEntry(activeChannel()); });
    c.LV_Manual->installEventFilter(new EnterKeyFilter(c.LV_Manual, [this] { core_->PlaySelectedEntry(activeChannel()); }));

    connect(c.TB_Volume, &QSlider::valueChanged, this, [this](int value) {
        // Ignored until the window has been shown, so setting up the slider does not reach the
        // core.
        if (shown_)
            core_->SetVolume(activeChannel(), value);
    });
    // Seeks only when the slider is released, never while it is dragged.
    connect(c.TB_Pos, &QSlider::sliderReleased, this, [this, bar = c.TB_Pos] { core_->Seek(activeChannel(), bar->value()); });
    connect(c.CB_AudioChannel, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { core_->SetAudioTrack(activeChannel(), index); });
}

bool TR6400Form::addCurrentClip(int channel, int after)
{
    TDM *dm = services_.dataModule;
    // Fails with no data module, no connection, or no current clip row.
    if (!dm || !dm->connected() || dm->ClipBase().currentRow() < 0)
        return false;
    const ClipRecord clip = dm->ClipBase().currentClip();
    // Refused, with a warning, when an entry already starts with the clip's name. An entry "News
    // 2" blocks adding "News".
    if (core_->channel(channel).manual.hasEntryStartingWith(clip.ClipName)) {
        services_.messages->warning(this, windowTitle(), LanguageText("ProgramAlreadyListed").arg(clip.ClipName));
        return false;
    }
    return core_->AddClipToManualList(channel, after, ToStoredClip(clip));
}

// Clips dragged from a clip grid onto a channel's manual playlist go in after
// the row they were dropped on, in the grid's order; only the list changes,
// never what plays.
void TR6400Form::dropClips(int channel, const QList<int> &clipIds, int row)
{
    TDM *dm = services_.dataModule;
    if (!dm || !dm->connected())
        return;
    TClipBase &clips = dm->ClipBase();
    // Each clip added goes after the previous one, which keeps the grid order. Dropped on row 2,
    // three clips go after rows 2, 3 and 4. With row -1, after stays -1 for every clip.
    int after = row;
    for (const int id : clipIds) {
        const int at = clips.model()->rowOfClip(id);
        // Ids no longer in the clip model are skipped without a message.
        if (at < 0)
            continue;
        const ClipRecord clip = clips.clipAt(at);
        if (core_->channel(channel).manual.hasEntryStartingWith(clip.ClipName)) {
            services_.messages->warning(this, windowTitle(), LanguageText("ProgramAlreadyListed").arg(clip.ClipName));
            continue;
        }
        if (core_->AddClipToManualList(channel, after, ToStoredClip(clip)) && after >= 0)
            ++after;
    }
}

void TR6400Form::buildAllChannelMenu()
{
    const std::pair<const char *, const char *> items[] = {
        {"PM_StartAll_Play", "播放所有节目"}, {"PM_StartAll_Pause", "暂停所有节目"}, {"PM_StartAll_Stop", "停止所有节目"}};
    // Tags 0, 1 and 2 follow the array: play, pause, stop. TransportAll receives that tag.
    int tag = 0;
    for (const auto &[name, caption] : items) {
        QAction *item = PM_StartAll->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setProperty("tag", tag);
        connect(item, &QAction::triggered, this, [this, tag] { core_->TransportAll(tag); });
        ++tag;
    }
}

void TR6400Form::TimerScheduleTimer()
{
    // Stopping before Tick keeps ticks from piling up while one runs. The 100 ms is counted from
    // the end of each tick, and the timer is not restarted once the window is closed.
    TimerSchedule->stop();
    core_->Tick();
    if (!closed_)
        TimerSchedule->start();
}

void TR6400Form::TimerClockTimer()
{
    // Stream states refresh every second, even without a station clock.
    showStreamStates();
    if (!stationClock_) {
        refreshClock();
        return;
    }
    const int active = activeChannel();
    const ClockTickView view = stationClock_->tick(
        services_.clock->now(), Multilanguage1 && Multilanguage1->isEnglish(), active, Dragging, [this](int k) {
            const ChannelPlayer *player = channelPlayer(k);
            return player ? ClockPlayerView{player->DriverOK(), player->MediaLength(), player->Position()} : ClockPlayerView{};
        });
    PanelClock->setText(view.clockText);
    PanelClock->setToolTip(view.clockHint);
    // Tab 1 of each page is renamed only when the date changes.
    if (view.dateChanged) {
        for (const TChannelControls &c : channels_)
            c.PC_PlayerCtrl->setTabText(1, view.autoPageCaption);
    }
    LabelCloseTime->setText(view.closeTimeText);
    // Bounded by both the page count and the panel count, so a shorter list is never overrun.
    for (int k = 0; k < int(channels_.size()) && k < view.modePanels.size(); ++k)
        channels_[std::size_t(k)].StatusBar1->setPanelText(7, view.modePanels[k]);
    // Panels 9 and 11 and the position bar change only for the active page, and only when its
    // index is in range.
    if (view.activeChannelShown && active >= 0 && active < int(channels_.size())) {
        const TChannelControls &c = channels_[std::size_t(active)];
        c.StatusBar1->setPanelText(9, view.lengthText);
        c.StatusBar1->setPanelText(11, view.playedText);
        if (view.movePositionBar)
            c.TB_Pos->setValue(int(view.positionMs));
    }
}
