// The manual playlist of a channel and the operators' transport commands.
#include "data/Configuration.h"
#include "data/ScheduleTime.h"
#include "i18n/LanguageTexts.h"
#include "platform/Clock.h"
#include "playout/ChannelPlayer.h"
#include "playout/ManualListStore.h"
#include "playout/PlayoutCore.h"
#include "playout/RecoveryRules.h"
#include "playout/PlayoutView.h"

// The step counts from the marked row and wraps: with 5 rows and row 4 marked, step 1 plays row 0.
// The row is selected, marked 3 and stored as PlayIndex before playNoted is tried, so these stay
// even when the clip does not start.
bool PlayoutCore::PlayManualEntry(int c, int step, AsRunEnding replacedEnding, qint64 startAtMs)
{
    ChannelRuntime &runtime = channel(c);
    // A DriverOK of -1 means no output device; this is checked before the list, so an empty list
    // gives no warning.
    if (!runtime.player || runtime.player->DriverOK() == -1) {
        services_.view->warning(QString(), LanguageText("NoOutputDevice"));
        return false;
    }
    ManualPlaylist &list = runtime.manual;
    if (list.isEmpty())
        return false;
    const int row = list.rowForStep(step);
    list.select(row);
    list.mark(row, 3);
    record(c).PlayIndex = row;
    services_.view->manualListChanged(c);
    const ManualEntry entry = list.at(row);
    EntryOnAir onAir;
    onAir.source = EntryOnAir::Source::Manual;
    onAir.row = row;
    onAir.file = entry.FileName;
    onAir.startedAt = services_.clock->now();
    // The entry's Balance goes to the player as its audio track, and its ClipOsd as the overlay
    // text.
    return playNoted(c, onAir, entry.ClipOsd, entry.ClipID, entry.Balance,
                     ClipOrigin{AsRunSource::Playlist, row, entry.ClipName, QString(), replacedEnding}, startAtMs);
}

void PlayoutCore::LoadManualList(int c)
{
    // Without a store the list ends up empty.
    std::vector<ManualEntry> rows;
    if (services_.store) {
        for (const StoredClip &clip : services_.store->loadManualList(c)) {
            const QString file = ResolveMediaFile(*services_.station, clip.FileName);
            // A file that cannot be found is shown with the missing-file text so the row still
            // lists; the stored IconStates becomes the entry's play mode, which SaveManualList
            // writes back as such.
            rows.push_back(ManualEntry{clip.ClipName, clip.ClipType, clip.Duration, file.isEmpty() ? kMissingClipFile : file,
                                       clip.IconStates, clip.ClipID, clip.Balance, clip.TotalFrame, clip.ClipOsd, -1});
        }
    }
    channel(c).manual.assign(std::move(rows));
    services_.view->manualListChanged(c);
}

bool PlayoutCore::SaveManualList(int c)
{
    bool saved = true;
    if (services_.store) {
        // The stored list is replaced whole by (ClipID, PlayMode) pairs in row order; without a
        // store the call counts as saved, and the view is refreshed either way.
        std::vector<std::pair<int, int>> entries;
        for (const ManualEntry &entry : channel(c).manual.rows())
            entries.emplace_back(entry.ClipID, entry.PlayMode);
        saved = services_.store->replaceManualList(c, entries);
    }
    services_.view->manualListChanged(c);
    return saved;
}

QString PlayoutCore::ManualTotalText(int c) const
{
    return LanguageText("PlaylistTotal").arg(FormatSeconds(channel(c).manual.totalSeconds())) + QStringLiteral("  ");
}

bool PlayoutCore::AddClipToManualList(int c, int after, const StoredClip &clip)
{
    const QString file = ResolveMediaFile(*services_.station, clip.FileName);
    if (file.isEmpty()) {
        services_.view->warning(productName(), LanguageText("MissingClipFile"));
        return false;
    }
    ManualPlaylist &list = channel(c).manual;
    // The name match is a case-insensitive prefix, so "News" is refused when "News Evening" is
    // already listed; this refusal shows no warning.
    if (list.hasEntryStartingWith(clip.ClipName))
        return false;
    list.insert(after, ManualEntry{clip.ClipName, clip.ClipType, clip.Duration, file, 0, clip.ClipID, clip.Balance,
                                   clip.TotalFrame, clip.ClipOsd, -1});
    if (services_.store)
        services_.store->appendManualEntry(c, clip.ClipID);
    askNextAgain(c);
    services_.view->manualListChanged(c);
    return true;
}

void PlayoutCore::ApplyClipEdit(int clipId, int balance, const QString &clipOsd)
{
    for (int c = 0; c < channelCount(); ++c) {
        // Every channel's list takes the edit, but only channels that report a change are redrawn.
        if (channel(c).manual.takeClipEdit(clipId, balance, clipOsd))
            services_.view->manualListChanged(c);
    }
}

void PlayoutCore::DeleteSelectedEntry(int c)
{
    ManualPlaylist &list = channel(c).manual;
    const int row = list.selected();
    // With nothing selected, nothing is deleted: row 0 is selected, or no row when the list is
    // empty.
    if (row < 0) {
        list.select(0);
        services_.view->manualListChanged(c);
        return;
    }
    // The entry on air cannot be removed while the channel plays or is paused.
    if (list.at(row).Marker >= 0 && isPlayingOrPaused(c)) {
        services_.view->warning(QString(), LanguageText("EntryPlaying"));
        return;
    }
    list.remove(row);
    // The selection keeps its index and wraps: deleting row 3 of 4 leaves 3 rows, and 3 % 3
    // selects row 0.
    list.select(list.isEmpty() ? -1 : row % list.count());
    askNextAgain(c);
    SaveManualList(c);
}

void PlayoutCore::ClearManualList(int c)
{
    ManualPlaylist &list = channel(c).manual;
    // The operator is asked only when there is something to clear; answering no leaves the list
    // unchanged.
    if (!list.isEmpty() &&
        !services_.view->question(productName(), LanguageText("ClearManualList")))
        return;
    const bool playing = isPlayingOrPaused(c);
    bool kept = false;
    // Walking from the bottom up keeps the rows still to visit at their indexes as rows are
    // removed.
    for (int row = list.count() - 1; row >= 0; --row) {
        if (list.at(row).Marker >= 0 && playing) {
            kept = true;
            continue;
        }
        list.remove(row);
    }
    if (kept)
        services_.view->warning(QString(), LanguageText("CannotDeleteItems"));
    askNextAgain(c);
    SaveManualList(c);
}

void PlayoutCore::MoveSelectedEntry(int c, int direction)
{
    ManualPlaylist &list = channel(c).manual;
    const int row = list.selected();
    if (row < 0)
        return;
    // Direction 0 moves the row up and any other value moves it down; a list of one row only gets
    // saved.
    if (list.count() >= 2) {
        if ((direction == 0 && row == 0) || (direction == 1 && row == list.count() - 1))
            return;
        list.swap(row, direction == 0 ? row - 1 : row + 1);
        // Markers travel with their rows when rows are swapped, so PlayIndex is looked up again.
        record(c).PlayIndex = list.findMarked();
        askNextAgain(c);
    }
    SaveManualList(c);
}

void PlayoutCore::SetSelectedEntryMode(int c, int mode)
{
    ManualPlaylist &list = channel(c).manual;
    if (list.selected() < 0)
        return;
    list.setPlayMode(list.selected(), mode);
    askNextAgain(c);
    SaveManualList(c);
}

void PlayoutCore::PlaySelectedEntry(int c)
{
    ManualPlaylist &list = channel(c).manual;
    if (list.selected() < 0)
        return;
    if (record(c).AutoSchedule) {
        services_.view->warning(productName(), LanguageText("AlreadyAutomatic"));
        return;
    }
    // Marking the selected row first lets step 0 in PlayManualEntry pick exactly that row.
    list.mark(list.selected(), 3);
    PlayManualEntry(c, 0);
}

void PlayoutCore::Transport(int c, int command)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    ChannelPlayer *player = runtime.player;
    // Without a player the state reads as closed, so pause and stop do nothing.
    const TSigmaStates state = player ? player->MediaState() : F_CLOSED;
    switch (command) {
    // Play: a paused clip resumes where it was; otherwise the marked entry, or the selected one,
    // starts again.
    case 0:
        if (runtime.manual.isEmpty())
            return;
        if (rec.AutoSchedule)
            services_.view->warning(productName(), LanguageText("AutomaticNoManual"));
        else if (state == F_PAUSED)
            player->Play();
        else
            PlayManualEntry(c, 0);
        break;
    case 1:
        if (!rec.AutoSchedule && player)
            player->Pause();
        break;
    // Stop applies only while playing and the schedule engine is off; after confirmation it sets
    // PlayState to 0 and makes no call on the player.
    case 2:
        if (state != F_PLAYING)
            return;
        if (rec.ScheduleStarted)
            services_.view->warning(productName(), LanguageText("StopEngineFirst"));
        else if (services_.view->question(productName(), LanguageText("StopProgramQuestion")))
            rec.PlayState = 0;
        break;
    default:
        break;
    }
}

void PlayoutCore::TransportAll(int command)
{
    for (int c = 0; c < channelCount(); ++c) {
        TPlayerProperty &rec = record(c);
        ChannelPlayer *player = channel(c).player;
        if (command == 0) {
            if (channel(c).manual.isEmpty())
                return;
            if (rec.AutoSchedule)
                services_.view->warning(productName(), LanguageText("AutomaticNoManual"));
            else
                PlayManualEntry(c, 0);
        } else if (command == 1) {
            if (!rec.AutoSchedule && player)
                player->Pause();
        } else if (command == 2) {
            if (!player || player->MediaState() != F_PLAYING)
                continue;
            if (rec.ScheduleStarted)
                services_.view->warning(QString(), LanguageText("StopEngineFirst"));
            else if (services_.view->question(productName(), LanguageText("StopBroadcastQuestion")))
                rec.PlayState = 0;
            return;
        }
    }
}

void PlayoutCore::SetVolume(int c, int volume)
{
    if (ChannelPlayer *player = channel(c).player)
        player->SetVolume(volume);
    // The volume is recorded even without a player; 0 to 100 fits the byte.
    record(c).Volume = std::uint8_t(volume);
}

void PlayoutCore::SetAudioTrack(int c, int track)
{
    // The track is kept for the channel even when no player is there to take it now.
    channel(c).audioTrack = track;
    if (ChannelPlayer *player = channel(c).player)
        player->SetAudioTrack(track);
}

void PlayoutCore::Seek(int c, qint64 ms)
{
    if (ChannelPlayer *player = channel(c).player)
        player->SetPosition(ms);
}
