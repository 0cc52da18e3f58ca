/*
 * Builds the station's services from what it is handed from outside. It copies the devices and
 * hooks into services_, wraps the overlays in StationGraphics, and makes the channels' streams. It
 * wraps the player maker, and only with a data module adds the clip library, loudness, user
 * management and schedule designer. Many service lambdas capture this, so they reach this wiring's
 * members each time they are called. attach() then ties a main window back in and starts the
 * streams and the loudness survey.
 */
#include "app/StationWiring.h"

#include "app/MainForm.h"
#include "app/PanelCloner.h"
#include "app/StationDesigner.h"
#include "app/StationLoudness.h"
#include "app/StationStreams.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "editors/ManageForm.h"
#include "editors/ParamsForm.h"
#include "editors/StationLogin.h"
#include "i18n/LanguageFiles.h"
#include "overlay/DesignOsdForm.h"
#include "overlay/OsdSetForm.h"
#include "overlay/OsdSetPanel.h"
#include "overlay/StationGraphics.h"
#include "platform/Clock.h"
#include "platform/OperatorMessages.h"
#include "player/DSVodPlayer.h"
#include "playout/PlayoutCore.h"
#include "webstatus/StatusService.h"

#include <QDateTime>

namespace {

// Runs the overlay settings dialog modally. The card passed in is the one services_ holds: the
// graphics wrapper's card, not the raw one from outside.
void openOverlaySettings(const StationOutside &outside, CardOverlay *card, QWidget *parent, int channel,
                         const std::vector<int> &driverStates)
{
    OsdSetContext context;
    context.station = outside.station;
    context.card = card;
    context.messages = outside.messages;
    context.driverStates = driverStates;
    context.currentChannel = channel;
    context.english = InterfaceIsEnglish(outside.station->paths.programDir);
    context.clonePanel = [](QWidget *designed) { return CloneChannelPanel(designed, BuildOsdPanel); };
    TOsdSetForm(context, parent).exec();
}

void openOverlaySchedule(const StationOutside &outside, QWidget *parent, int channel)
{
    OsdDesignContext context;
    context.station = outside.station;
    context.messages = outside.messages;
    const Clock *clock = outside.clock;
    // Captures the clock pointer rather than outside, so each call reads the clock's time at that
    // moment.
    context.now = [clock] { return clock->now(); };
    context.currentChannel = channel;
    context.english = InterfaceIsEnglish(outside.station->paths.programDir);
    TDesignOsdForm designer(context, parent);
    const QRect main = parent->frameGeometry();
    // The designer covers the main window's frame less 28 pixels at the bottom. For example, a
    // 1920x1080 frame at (0,0) gives a 1920x1052 designer.
    designer.setGeometry(main.left(), main.top(), main.width(), main.height() - 28);
    designer.exec();
}

// Returns whether the parameters form reports a change. tryHttpListen is set only when a status
// server exists; otherwise it stays empty.
bool openParameters(const StationOutside &outside, QWidget *parent)
{
    ParamsFormServices params;
    params.station = outside.station;
    params.dataModule = outside.dataModule;
    params.startupShortcut = outside.startupShortcut;
    OperatorMessages *messages = outside.messages;
    params.warn = [messages](QWidget *w, const QString &caption, const QString &text) { messages->warning(w, caption, text); };
    params.portDevice = outside.portDevice;
    if (StatusService *server = outside.statusService)
        params.tryHttpListen = [server](const HttpSettings &settings) { return server->refusal(settings); };
    return ShowParamsForm(params, parent);
}

}  // namespace

StationWiring::StationWiring(const StationOutside &outside) : outside_(outside)
{
    const StationOutside &o = outside_;
    Station &station = *o.station;
    services_.station = o.station;
    services_.clock = o.clock;
    services_.messages = o.messages;
    // Every overlay call reaches the channel's stream graphics as well as the library.
    StationGraphics::Options graphics;
    // QList::value gives a default QRect when there is no second monitor, so the size is then 0x0.
    graphics.hdOutputSize = o.monitors.value(1).size();
    graphics.crawlSettingsFile = station.paths.overlayLibraryConfigFile();
    // Made before the other parts, so services_ and the streams get the wrapped card and
    // libraries.
    graphics_ = std::make_unique<StationGraphics>(o.overlayLibrary, o.cardOverlay, graphics);
    services_.cardOverlay = graphics_->cardOverlay();
    services_.overlayLibrary = graphics_->overlayLibrary();
    services_.streamOnlyOverlay = graphics_->streamOnlyOverlayLibrary(0);
    services_.playSignalPort1 = o.playSignalPort1;
    services_.playSignalPort2 = o.playSignalPort2;
    services_.monitors = o.monitors;
    services_.openUrl = o.openUrl;
    services_.keepDisplayAwake = o.keepDisplayAwake;
    services_.powerOff = o.powerOff;
    services_.dataModule = o.dataModule;
    // Each channel's stream: as its saved settings say, unless they were refused at start;
    // its graphics drawn by the channel's stream graphics.
    StationStreams::SettingsOf settingsOf = o.streamSettings;
    // With no settings hook, the default gives empty StreamSettings for a channel out of range or
    // whose stream settings were refused.
    if (!settingsOf) {
        settingsOf = [&station](int channel) {
            if (channel < 0 || channel >= int(station.channels.size()))
                return StreamSettings{};
            const TPlayerProperty &c = station.channels[std::size_t(channel)];
            return c.StreamRefused ? StreamSettings{} : c.Stream;
        };
    }
    StationStreams::PainterOf painterOf = o.streamPainter;
    if (!painterOf)
        painterOf = [graphics = graphics_.get()](int channel) { return graphics->StreamGraphicsFor(channel); };
    streams_ = std::make_unique<StationStreams>(station, std::move(settingsOf), std::move(painterOf));
    services_.streamState = [this](int channel) { return streams_->state(channel); };
    // Ignores the channel and settings given. It restarts every stream, and only once they are
    // started, so before attach() it does nothing.
    services_.applyStreamSettings = [this](int, const StreamSettings &) {
        if (streams_->started())
            streams_->start();
    };
    // Without makePlayer from outside, services_.makePlayer stays unset and no channel gets a
    // player.
    if (o.makePlayer) {
        // Each channel's player asks for the loudness gain of every file it
        // opens, and feeds its channel's stream when the channel has one.
        services_.makePlayer = [this](int channel) {
            std::unique_ptr<TDSVodPlayer> player = outside_.makePlayer();
            if (player)
                player->setStreamFeed(streams_->feedOf(channel));
            // loudness_ is read when a player is made, not now. The player keeps a pointer to the
            // loudness table, which must outlive it.
            if (player && loudness_) {
                player->setAudioGainFor([table = &loudness_->table(), channel](const QString &file) {
                    return table->gainFor(channel, file).db;
                });
            }
            return player;
        };
    }
    services_.runRecord = o.runRecord;
    services_.statusBoard = o.statusBoard;
    services_.statusService = o.statusService;
    services_.openParameters = [this](QWidget *parent) {
        // After a change, the loudness settings are taken again and running streams restart; an
        // unchanged dialog touches neither.
        const bool changed = openParameters(outside_, parent);
        if (changed && loudness_)
            loudness_->takeSettings();
        if (changed && streams_->started())
            streams_->start();
        return changed;
    };
    services_.openOverlaySettings = [this](QWidget *parent, int channel, bool, const std::vector<int> &states) {
        openOverlaySettings(outside_, services_.cardOverlay, parent, channel, states);
    };
    services_.openOverlaySchedule = [this](QWidget *parent, int channel) { openOverlaySchedule(outside_, parent, channel); };
    // Without a data module, clipLibrary_ and loudness_ stay null, and the library, user and
    // designer services stay unset.
    if (!o.dataModule)
        return;

    TDM &dm = *o.dataModule;
    clipLibrary_ = std::make_unique<ClipLibraryServices>(
        StationClipLibrary(dm, *o.messages, station.paths.programDir, station.params.PlayMode));
    if (o.chooseMediaFiles)
        clipLibrary_->chooseFiles = o.chooseMediaFiles;
    // Clips measured for loudness play at their channel's target; the rest
    // are measured in the background.
    loudness_ = std::make_unique<StationLoudness>(dm, station, o.measureLoudness);
    // The clip library takes loudness settings from the first channel only; with no channels it
    // gets the defaults.
    clipLibrary_->loudnessSettings = [&station] {
        return station.channels.empty() ? LoudnessSettings{} : station.channels.front().Loudness;
    };
    services_.clipLibrary = clipLibrary_.get();
    services_.openClipLibrary = [this](QWidget *parent) { ShowClipLibrary(*clipLibrary_, parent); };
    services_.openUserManagement = [this](QWidget *parent) {
        ShowUserManagement(*outside_.dataModule, *outside_.messages, *outside_.clock, parent,
                           outside_.station->paths.programDir);
    };
    services_.openScheduleDesigner = StationScheduleDesigner(station, *o.clock, dm, *o.messages, o.runDesignerDialog);
}

StationWiring::~StationWiring() = default;


// The English check is a lambda, so each prompt reads the program directory again.
LoginPrompt StationWiring::loginPrompt() const
{
    if (!outside_.dataModule)
        return {};
    const Station *station = outside_.station;
    return MakeLoginPrompt(*outside_.dataModule, *outside_.messages, *outside_.clock,
                           [station] { return InterfaceIsEnglish(station->paths.programDir); },
                           station->paths.programDir);
}

// The order matters: the edit hook and login come first, then the streams start. The survey gets
// its air times before it starts, counted from the system time, not from the station Clock.
void StationWiring::attach(TR6400Form &form)
{
    if (clipLibrary_) {
        // Captures the form by reference, so the form must outlive the clip library's use of this
        // hook.
        clipLibrary_->clipEdited = [&form](const ClipRecord &clip) {
            form.playout().ApplyClipEdit(clip.ClipID, clip.Balance, clip.ClipOsd);
        };
    }
    form.setLoginPrompt(loginPrompt());
    streams_->start();
    if (loudness_) {
        loudness_->setAirTimes([&form] { return UpcomingAirTimes(form.playout(), QDateTime::currentDateTime()); });
        loudness_->start();
    }
}
