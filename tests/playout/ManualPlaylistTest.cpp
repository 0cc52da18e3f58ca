/*
 * Exercises the manual playlist commands of the playout core through the shared fixture: adding,
 * playing, stepping, deleting, clearing and moving entries, the all-channel transport menu, and
 * retries of clips whose files go missing. Each test drives the core's public commands and then
 * reads back several places: the in-memory list, the channel's run record, the fake player, the
 * fake view's warnings and questions, and the fake store. Ticks advance the fake clock and let the
 * core act on clip ends.
 */
#include "PlayoutFixture.h"

#include "playout/AsRunLog.h"
#include "playout/RunRecord.h"

class ManualPlaylistCommands : public PlayoutFixture {
protected:
    // Channel 0 starts with three entries whose clip ids 1, 2 and 3 are also their order. Channel
    // 1 stays empty unless a test adds to it.
    void SetUp() override
    {
        makeStation(2);
        addManual(0, 1, "News 2");
        addManual(0, 2, "Weather");
        addManual(0, 3, "Sport");
        core->LoadManualList(0);
    }
    const ManualPlaylist &list(int c = 0) { return core->channel(c).manual; }
    // Registers a 90-second clip in the fake store under its id, with its file under the media
    // folder.
    StoredClip clip(int id, const QString &name)
    {
        StoredClip c;
        c.ClipID = id;
        c.ClipName = name;
        c.Duration = 90;
        c.FileName = media(name + ".mpg");
        store.clips[id] = c;
        return c;
    }
};

TEST_F(ManualPlaylistCommands, AddingRefusesANamePrefixAndInsertsAfterTheDropRow)
{
    // A name that prefixes an existing one, ignoring letter case, is refused without a warning;
    // only the missing file below warns.
    EXPECT_FALSE(core->AddClipToManualList(0, -1, clip(10, "News"))) << "News 2 begins with News";
    EXPECT_TRUE(view.warnings.isEmpty());
    EXPECT_FALSE(core->AddClipToManualList(0, -1, clip(11, "weather"))) << "letter case is ignored";

    // Dropping on row 1 puts the new entry at row 2 and selects it. The store gets it at the end
    // of its list with mode 0.
    ASSERT_TRUE(core->AddClipToManualList(0, 1, clip(12, "Music")));
    EXPECT_EQ(list().at(2).ClipName, QStringLiteral("Music"));
    EXPECT_EQ(list().selected(), 2);
    EXPECT_EQ(store.lists[0].back(), std::make_pair(12, 0)) << "stored at the end until the next save";
    EXPECT_EQ(core->ManualTotalText(0), QStringLiteral("时间总长度：00:03:00  "));

    StoredClip gone = clip(13, "Gone");
    gone.FileName = root.filePath("nowhere/gone.mpg");
    // A clip whose file does not exist is refused with the missing-file warning.
    EXPECT_FALSE(core->AddClipToManualList(0, -1, gone));
    EXPECT_EQ(view.warnings, QStringList{kMissingClipFile});
}

TEST_F(ManualPlaylistCommands, StepOneWrapsAndEndModesDecideWhatFollows)
{
    // With row 2 marked, stepping one entry on wraps to row 0 of the three.
    core->channel(0).manual.mark(2, 3);
    core->PlayManualEntry(0, 1);
    EXPECT_EQ(player().lastOpened(), media("News 2.mpg")) << "after row 2 comes row 0";
    EXPECT_EQ(rec().PlayIndex, 0);
    EXPECT_EQ(rec().PlayState, 2);
    EXPECT_EQ(player().volume, view.volume);
    // The played clip's id is ranked in the store, and the view's play signal is armed for channel
    // 0.
    EXPECT_EQ(store.ranked, std::vector<int>{1});
    EXPECT_EQ(view.armed, std::vector<int>{0}) << "the play signal goes on";

    core->channel(0).manual.select(0);
    // Mode 1 makes the ended entry open again on the next tick. Mode 2 stops the channel instead
    // and clears its pending send.
    core->SetSelectedEntryMode(0, 1);  // loop
    endClip();
    core->Tick();
    EXPECT_EQ(player().lastOpened(), media("News 2.mpg"));
    core->SetSelectedEntryMode(0, 2);  // stop after
    endClip();
    core->Tick();
    EXPECT_EQ(rec().PlayState, 0);
    EXPECT_FALSE(rec().SendPending);
    EXPECT_EQ(store.lists[0][0].second, 2) << "a mode change is saved";
}

TEST_F(ManualPlaylistCommands, PlayingEntryCannotBeDeletedOrCleared)
{
    core->channel(0).manual.select(0);
    core->PlaySelectedEntry(0);
    ASSERT_EQ(player().state, F_PLAYING);

    // Deleting the playing row is refused with a warning, and the list keeps all three rows.
    core->DeleteSelectedEntry(0);
    EXPECT_EQ(view.warnings, QStringList{"条目正在播出，不能删除！"});
    EXPECT_EQ(list().count(), 3);

    core->channel(0).manual.select(2);
    // Deleting the selected last row keeps the selection inside the list: index 2 becomes 2 mod 2,
    // which is 0.
    core->DeleteSelectedEntry(0);
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(list().selected(), 0) << "2 mod 2";

    // Clearing asks once, then removes every row except the playing one and warns that some could
    // not be deleted. The store keeps that one row too.
    core->ClearManualList(0);
    EXPECT_EQ(view.questions, QStringList{"确定要删除全部手动节目单吗？"});
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(view.warnings.last(), QStringLiteral("有条目不能删除"));
    EXPECT_EQ(store.lists[0].size(), 1u);
}

TEST_F(ManualPlaylistCommands, MovingSavesOnlyItsChannel)
{
    addManual(1, 2, "Weather");
    const auto channelZeroBefore = store.lists[0];
    core->LoadManualList(1);
    core->channel(1).manual.select(0);
    core->MoveSelectedEntry(1, 1);  // a single row: nothing moves, the list is saved
    // Saving channel 1 must not rewrite channel 0's stored list.
    EXPECT_EQ(store.lists[0], channelZeroBefore);

    core->channel(0).manual.mark(0, 3);
    core->channel(0).manual.select(0);
    core->MoveSelectedEntry(0, 0);  // the first row cannot go up
    EXPECT_EQ(list().at(0).ClipName, QStringLiteral("News 2"));
    // Moving row 0 down swaps it with Weather. Its marker and the channel's PlayIndex follow it to
    // row 1, and the store now starts with clip id 2.
    core->MoveSelectedEntry(0, 1);
    EXPECT_EQ(list().at(1).ClipName, QStringLiteral("News 2"));
    EXPECT_EQ(list().at(1).Marker, 3) << "the marker travels with its row";
    EXPECT_EQ(rec().PlayIndex, 1);
    EXPECT_EQ(store.lists[0].front().first, 2);
}

TEST_F(ManualPlaylistCommands, ManualPlayIsRefusedOnTheAutomaticSchedule)
{
    rec().AutoSchedule = true;
    core->channel(0).manual.select(1);
    core->PlaySelectedEntry(0);
    // Both the play command and the transport button are refused, each with its own warning, while
    // the channel runs its automatic schedule.
    core->Transport(0, 0);
    EXPECT_EQ(view.warnings, QStringList({"该频道已经进入自动播出状态，不能手动播出！",
                                          "自动播出状态，不能手动播出！"}));
    EXPECT_TRUE(player().opened.isEmpty());
}

TEST_F(ManualPlaylistCommands, AllChannelMenu)
{
    // An empty list on channel 0 starts nothing on channel 1 either.
    core->channel(0).manual.clear();
    addManual(1, 2, "Weather");
    core->LoadManualList(1);
    // The all-channel play takes channel 0's list as its cue, so with that list empty channel 1 is
    // not started either.
    core->TransportAll(0);
    EXPECT_TRUE(player(1).opened.isEmpty());

    core->LoadManualList(0);
    core->TransportAll(0);
    EXPECT_EQ(player(0).state, F_PLAYING);
    EXPECT_EQ(player(1).state, F_PLAYING);

    view.answer = true;
    // With the view answering yes, the stop is confirmed once for the whole menu. Here it stops
    // channel 0 and leaves channel 1 playing.
    core->TransportAll(2);
    EXPECT_EQ(view.questions, QStringList{"是否要停止播出？"}) << "asked once";
    EXPECT_EQ(rec(0).PlayState, 0);
    EXPECT_EQ(rec(1).PlayState, 2) << "channel 1 is not touched";

    rec(0).ScheduleStarted = true;
    // While the schedule has started, the all-channel stop is refused with a warning.
    core->TransportAll(2);
    EXPECT_EQ(view.warnings.last(), QStringLiteral("请先停止引擎"));
}

TEST_F(ManualPlaylistCommands, NoOutputDeviceWarnsOnEveryPlay)
{
    // With driverOk at -1 the play is refused with the no-device warning before anything is
    // opened.
    player().driverOk = -1;
    core->PlayManualEntry(0, 0);
    EXPECT_EQ(view.warnings, QStringList{"没有检测到输出设备！"});
    EXPECT_TRUE(player().opened.isEmpty());
}

// The media share goes offline under a looping entry: ten seconds of ticks
// write one as-run line and leave the run record alone; the entry is still
// tried, and once the file is back it plays within a few seconds, and the run
// of failures is closed in the log with its count.
TEST_F(PlayoutFixture, MissingLoopedFileIsRetriedAFewTimesAndLoggedOnce)
{
    makeStation();
    addManual(0, 1, "Loop", 1);
    const QString recordFile = root.filePath("sys/RunState.json");
    RunRecord runRecord(recordFile, clock.now());
    PlayoutCore::Services services = coreServices();
    services.runRecord = &runRecord;
    // The core is rebuilt so its services include a run record written to a real file, which the
    // loop below can watch.
    core = std::make_unique<PlayoutCore>(services, std::vector<ChannelPlayer *>{&player()});
    station.playout = core.get();
    core->LoadManualList(0);
    core->channel(0).manual.select(0);
    core->PlaySelectedEntry(0);
    ASSERT_EQ(player().state, F_PLAYING);

    const QString file = media("Loop.mpg");
    ASSERT_TRUE(QFile::remove(file));
    endClip();
    const QString asRun = AsRunFileName(station, 0, clock.now().date());
    auto logLines = [&] {
        QFile log(asRun);
        return log.open(QIODevice::ReadOnly) ? log.readAll().trimmed().split('\n') : QList<QByteArray>();
    };
    // The record is rewritten whole on every change: one that reappears after a tick was written in it.
    int ticksWritingTheRecord = 0;
    // This runs ten seconds in 100 ms ticks. The record file is deleted before each tick, so
    // finding it afterwards counts a tick that rewrote it.
    for (int tick = 0; tick < 100; ++tick) {
        QFile::remove(recordFile);
        clock.advanceMSecs(100);
        core->Tick();
        ticksWritingTheRecord += QFile::exists(recordFile);
    }
    EXPECT_EQ(logLines().size(), 3) << "header, played out, one failure";
    EXPECT_LE(ticksWritingTheRecord, 2);

    // Calling media again puts the file back.
    media("Loop.mpg");
    const QDateTime back = clock.now();
    // Ticks until the second open, capped at ten seconds.
    while (player().opened.size() < 2 && back.msecsTo(clock.now()) < 10000) {
        clock.advanceMSecs(100);
        core->Tick();
    }
    ASSERT_EQ(player().opened.size(), 2);
    EXPECT_LE(back.msecsTo(clock.now()), 5100) << "the pauses stay a few seconds";
    EXPECT_EQ(player().state, F_PLAYING);
    const QList<QByteArray> lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    const QStringList first = QString::fromUtf8(lines[2].trimmed()).split(',');
    const QStringList close = QString::fromUtf8(lines[3].trimmed()).split(',');
    EXPECT_EQ(first[3], file);
    EXPECT_EQ(first[7], QStringLiteral("failed to open"));
    EXPECT_EQ(close[0], first[0]) << "the close spans the run from its first failure";
    EXPECT_EQ(close[3], file);
    // The close reads "failed to open (N attempts)". Its fourth space-separated word is "(N", and
    // dropping the first character leaves N.
    const QString count = close[7].section(' ', 3, 3).mid(1);
    EXPECT_EQ(close[7], QStringLiteral("failed to open (%1 attempts)").arg(count));
    EXPECT_GE(count.toInt(), 3) << "the loop is still tried";
    EXPECT_LE(count.toInt(), 10);
}

// Entries that are gone are still skipped one a tick on the way to one that
// plays: only a clip that failed before in the run waits to be tried again.
TEST_F(ManualPlaylistCommands, GoneEntriesAreSkippedOneATick)
{
    ASSERT_TRUE(QFile::remove(media("News 2.mpg")));
    ASSERT_TRUE(QFile::remove(media("Weather.mpg")));
    core->channel(0).manual.select(2);
    core->PlaySelectedEntry(0);
    ASSERT_EQ(player().state, F_PLAYING);
    endClip();
    // After Sport, rows 0 and 1 are missing. The first tick skips row 0, the second skips row 1,
    // and the third opens Sport again.
    for (int tick = 0; tick < 3; ++tick) {
        clock.advanceMSecs(100);
        core->Tick();
    }
    EXPECT_EQ(player().opened, QStringList({media("Sport.mpg"), media("Sport.mpg")}));
    EXPECT_EQ(player().state, F_PLAYING);
}
