#include "PlayoutFixture.h"

class ManualPlaylistCommands : public PlayoutFixture {
protected:
    void SetUp() override
    {
        makeStation(2);
        addManual(0, 1, "News 2");
        addManual(0, 2, "Weather");
        addManual(0, 3, "Sport");
        core->LoadManualList(0);
    }
    const ManualPlaylist &list(int c = 0) { return core->channel(c).manual; }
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
    EXPECT_FALSE(core->AddClipToManualList(0, -1, clip(10, "News"))) << "News 2 begins with News";
    EXPECT_TRUE(view.warnings.isEmpty());
    EXPECT_FALSE(core->AddClipToManualList(0, -1, clip(11, "weather"))) << "letter case is ignored";

    ASSERT_TRUE(core->AddClipToManualList(0, 1, clip(12, "Music")));
    EXPECT_EQ(list().at(2).ClipName, QStringLiteral("Music"));
    EXPECT_EQ(list().selected(), 2);
    EXPECT_EQ(store.lists[0].back(), std::make_pair(12, 0)) << "stored at the end until the next save";
    EXPECT_EQ(core->ManualTotalText(0), QStringLiteral("时间总长度：00:03:00  "));

    StoredClip gone = clip(13, "Gone");
    gone.FileName = root.filePath("nowhere/gone.mpg");
    EXPECT_FALSE(core->AddClipToManualList(0, -1, gone));
    EXPECT_EQ(view.warnings, QStringList{kMissingClipFile});
}

TEST_F(ManualPlaylistCommands, StepOneWrapsAndEndModesDecideWhatFollows)
{
    core->channel(0).manual.mark(2, 3);
    core->PlayManualEntry(0, 1);
    EXPECT_EQ(player().lastOpened(), media("News 2.mpg")) << "after row 2 comes row 0";
    EXPECT_EQ(rec().PlayIndex, 0);
    EXPECT_EQ(rec().PlayState, 2);
    EXPECT_EQ(player().volume, view.volume);
    EXPECT_EQ(store.ranked, std::vector<int>{1});
    EXPECT_EQ(view.armed, std::vector<int>{0}) << "the play signal goes on";

    core->channel(0).manual.select(0);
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

    core->DeleteSelectedEntry(0);
    EXPECT_EQ(view.warnings, QStringList{"条目正在播出，不能删除！"});
    EXPECT_EQ(list().count(), 3);

    core->channel(0).manual.select(2);
    core->DeleteSelectedEntry(0);
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(list().selected(), 0) << "2 mod 2";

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
    EXPECT_EQ(store.lists[0], channelZeroBefore);

    core->channel(0).manual.mark(0, 3);
    core->channel(0).manual.select(0);
    core->MoveSelectedEntry(0, 0);  // the first row cannot go up
    EXPECT_EQ(list().at(0).ClipName, QStringLiteral("News 2"));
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
    core->TransportAll(0);
    EXPECT_TRUE(player(1).opened.isEmpty());

    core->LoadManualList(0);
    core->TransportAll(0);
    EXPECT_EQ(player(0).state, F_PLAYING);
    EXPECT_EQ(player(1).state, F_PLAYING);

    view.answer = true;
    core->TransportAll(2);
    EXPECT_EQ(view.questions, QStringList{"是否要停止播出？"}) << "asked once";
    EXPECT_EQ(rec(0).PlayState, 0);
    EXPECT_EQ(rec(1).PlayState, 2) << "channel 1 is not touched";

    rec(0).ScheduleStarted = true;
    core->TransportAll(2);
    EXPECT_EQ(view.warnings.last(), QStringLiteral("请先停止引擎"));
}

TEST_F(ManualPlaylistCommands, NoOutputDeviceWarnsOnEveryPlay)
{
    player().driverOk = -1;
    core->PlayManualEntry(0, 0);
    EXPECT_EQ(view.warnings, QStringList{"没有检测到输出设备！"});
    EXPECT_TRUE(player().opened.isEmpty());
}
