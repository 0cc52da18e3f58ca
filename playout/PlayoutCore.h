#pragma once

#include "data/ChannelCommands.h"
#include "data/ScheduleList.h"
#include "data/Station.h"
#include "playout/AsRunLog.h"
#include "playout/FailedOpens.h"
#include "playout/ManualListStore.h"
#include "playout/ManualPlaylist.h"
#include "playout/NextClip.h"
#include "playout/PlayRequest.h"

#include <QDateTime>

#include <QSize>
#include <QStringList>
#include <qwindowdefs.h>

#include <optional>
#include <vector>

class CardOverlay;
class ChannelPlayer;
class Clock;
class ManualListStore;
class OverlayLibrary;
class PlayoutView;
class RunRecord;
struct EntryOnAir;

// What plays on a channel besides its record: today's two schedules, the
// manual playlist, the play queue and the texts of its status bar.
struct ChannelRuntime {
    ProgramSchedule program;
    OsdSchedule osd;
    ManualPlaylist manual;
    QList<PlayRequest> queue;
    ChannelPlayer *player = nullptr;
    QString lastFileShown;      // status panel 13; empty shows the product name
    qint64 positionRange = 1;   // maximum of the position bar
    int audioTrack = 0;
    QString scheduleError;      // a time in today's schedule that does not read
    bool joinPending = false;   // after an unclean stop: the first start joins its entry in progress
    std::optional<AsRunEntry> onAir;    // the clip on air, until it ends
    std::optional<AsRunEntry> leaving;  // ended, waiting for the output's change to go to the as-run log
    NextClip prepared;                  // what the player was last asked to prepare
    qint64 nextDecisionMs = 0;          // when to look again at what comes next
    FailedOpens failedOpens;            // since the last clip that started; the channel page tells the operator
    QString unwritableAsRun;            // the as-run file the last line could not be written to; empty when it was written
    bool scheduleSaved = false;         // today's program schedule is read again at the next tick
    bool overlayScheduleSaved = false;  // today's overlay schedule is read again at the next tick
    bool overlayDirty = false;          // the crawl's text is looked at again at the next tick
    QString crawlText;                  // what the crawl of the HD output shows
};

// Who asked for a clip, for the as-run log, and how the clip it replaces ends.
struct ClipOrigin {
    AsRunSource source = AsRunSource::Playlist;
    int row = -1;
    QString name;
    QString setTime;
    AsRunEnding replacedEnding = AsRunEnding::StoppedByOperator;
};

// The station's playout: every channel's automatic schedule, manual playlist
// and transport, and the overlays of the HD output. Widget-free; the main
// window shows its state (through PlayoutView) and forwards the operator's
// commands. Runs on the interface thread, where the windows tell it what
// they changed (ChannelCommands).
class PlayoutCore final : public ChannelCommands {
public:
    struct Services {
        Station *station = nullptr;
        const Clock *clock = nullptr;
        PlayoutView *view = nullptr;
        ManualListStore *store = nullptr;          // none: playlists live in memory only
        CardOverlay *cardOverlay = nullptr;
        OverlayLibrary *overlay = nullptr;         // only with the HD output window
        QSize outputSize;                          // the second monitor
        RunRecord *runRecord = nullptr;            // none: nothing is resumed after a crash
    };

    PlayoutCore(const Services &services, std::vector<ChannelPlayer *> players);

    int channelCount() const { return int(channels_.size()); }
    ChannelRuntime &channel(int c) { return channels_.at(std::size_t(c)); }
    const ChannelRuntime &channel(int c) const { return channels_.at(std::size_t(c)); }
    TPlayerProperty &record(int c) { return services_.station->channels.at(std::size_t(c)); }
    const TPlayerProperty &record(int c) const { return services_.station->channels.at(std::size_t(c)); }
    QString productName() const { return services_.station->agent.SoftName; }

    // The overlay library over the output window (host: the window that owns
    // the overlay windows): started once at the first show, showing the stop
    // picture until a channel plays; freed at closing. Nothing without one.
    void StartOverlays(WId host, WId output);
    void StopOverlays();
    // The overlay library while it runs, else none.
    OverlayLibrary *runningOverlays() const { return overlaysStarted_ ? services_.overlay : nullptr; }

    // Schedules of today.
    void LoadTodaySchedule(int c);
    void LoadTodayOsdSchedule(int c);
    // replacedEnding: how the clip on air ends in the as-run log when the request replaces it.
    bool PlayNextQueued(int c, AsRunEnding replacedEnding = AsRunEnding::StoppedByOperator);

    // Starting and stopping files.
    // startAtMs above 0 joins the clip there (counted from the moment it was asked for) instead of at its beginning.
    bool PlayClipFile(int c, const QString &file, const QString &overlayText, int clipId, int track,
                      const ClipOrigin &origin = {}, qint64 startAtMs = 0);
    void CloseChannel(int c);
    // True when the entry started.
    bool PlayManualEntry(int c, int step, AsRunEnding replacedEnding = AsRunEnding::StoppedByOperator,
                         qint64 startAtMs = 0);

    // The manual playlist.
    void LoadManualList(int c);
    bool SaveManualList(int c);
    QString ManualTotalText(int c) const;
    bool AddClipToManualList(int c, int after, const StoredClip &clip);
    // A clip was edited in the library: the first entry of it in every manual playlist takes its track and caption.
    void ApplyClipEdit(int clipId, int balance, const QString &clipOsd);
    void DeleteSelectedEntry(int c);
    void ClearManualList(int c);
    void MoveSelectedEntry(int c, int direction);  // 0 up, 1 down
    void SetSelectedEntryMode(int c, int mode);
    void PlaySelectedEntry(int c);

    // Transport of one channel (0 play, 1 pause, 2 stop) and of all channels.
    void Transport(int c, int command);
    void TransportAll(int command);
    void SetVolume(int c, int volume);
    void SetAudioTrack(int c, int track);
    void Seek(int c, qint64 ms);

    // The automatic schedule switched on or off (the engine menu).
    void SwitchEngine(int c, bool on);

    // The 100 ms tick.
    void Tick();

    // What the windows changed (ChannelCommands).
    void scheduleSaved(int c) override { channel(c).scheduleSaved = true; }
    void overlayScheduleSaved(int c) override { channel(c).overlayScheduleSaved = true; }
    void overlaySettingsChanged(int c) override;
    void logoChanged(int c) override { channel(c).overlayDirty = true; }
    void clockOverlayChanged(int c) override { channel(c).overlayDirty = true; }

    // The program closes: every clip on air goes to the as-run log as stopped.
    void EndAsRun();

private:
    // The tick of one channel, step by step (PlayoutTick.cpp, ChannelOverlays.cpp).
    void tickChannel(int c, const QDateTime &now);
    void reloadSchedules(int c);
    void expireOverlays(int c, const QDateTime &now);
    void hdOverlays(int c, const QDateTime &now);
    void dueOverlayEntry(int c, const QDateTime &now);
    void dueBlocks(int c, const QDateTime &now);
    void endOfClip(int c, const QDateTime &now);
    // The as-run step: the clip that left goes to the as-run log once the output has changed clips.
    void settleAsRun(int c);
    // The last step: the player is asked to prepare what the rule tells comes next.
    void prepareNext(int c, const QDateTime &now);
    // The one writer of the HD output's crawl.
    void writeCrawl(int c, const QString &text, int passes, int speed);
    void fireOsdStartPoint(int c, int row, const QDateTime &now);
    // The clip on air ended: the channel takes the next step of the one rule (NextStepFor).
    void clipEnded(int c);
    void takeStep(int c, const NextStep &step);
    // What follows the clip on air may have changed: the next tick asks the rule again.
    void askNextAgain(int c) { channel(c).nextDecisionMs = 0; }
    void playSignalOff(int c);
    // The clip on air (if any) leaves the air now and goes to the as-run log.
    void endOnAir(int c, AsRunEnding ending);
    void logAsRun(int c, const AsRunEntry &entry);
    // A clip could not be opened; the run of failures ends when a clip starts or the channel stops.
    void failedToOpen(int c, const AsRunEntry &attempt);
    void endFailedOpens(int c);
    // The end of a clip waits while the playlist that failed is not to be tried again yet.
    bool retryWaits(int c, qint64 nowMs) const;
    bool isPlayingOrPaused(int c) const;

    bool overlaysStarted_ = false;
    // JoinInProgress.cpp: the first start of each channel after an unclean stop.
    void startBlock(int c, const QDateTime &now, AsRunEnding replacedEnding = AsRunEnding::StoppedByOperator);
    void markInterruptions();
    EntryOnAir scheduleEntryOnAir(int c, const PlayRequest &request) const;
    ClipOrigin scheduleOrigin(int c, const PlayRequest &request, AsRunEnding replacedEnding) const;
    void resumeManualAfterUncleanStop(int c);
    void noteJoinedAt(int c, qint64 positionMs);
    bool playNoted(int c, EntryOnAir entry, const QString &overlayText, int clipId, int track, const ClipOrigin &origin,
                   qint64 startAtMs = 0);

    Services services_;
    std::vector<ChannelRuntime> channels_;
};
