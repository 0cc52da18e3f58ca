/*
 * Tests how a channel's next clip is chosen and prepared. Pure tests feed NextStepFor a run
 * record, a program with its start points, a request queue and a manual playlist, then compare the
 * chosen clip or step kind. Fixture tests run the core tick by tick and check what the fake player
 * was asked to prepare and when, what it then opened, and the times written to the as-run log. The
 * parameterized suite ties the two together: the clip prepared before a change must be the one
 * that opens at it.
 */
#include "PlayoutFixture.h"

#include "playout/NextClip.h"
#include "playout/PlayRequest.h"
#include "playout/ScheduleRules.h"

namespace {

// Indices into ScheduleModeWords for the two schedule modes used here.
enum { Timed = 0, Sequence = 2 };

// Builds three rows, /m/p0.mpg to /m/p2.mpg, all with the given play mode. A non-negative row is
// marked with 3.
ManualPlaylist playlist(int markedRow, int mode)
{
    ManualPlaylist list;
    std::vector<ManualEntry> rows(3);
    for (int r = 0; r < 3; ++r) {
        rows[std::size_t(r)].FileName = QStringLiteral("/m/p%1.mpg").arg(r);
        rows[std::size_t(r)].PlayMode = mode;
    }
    list.assign(rows);
    if (markedRow >= 0)
        list.mark(markedRow, 3);
    return list;
}

// The mode is stored as its word rather than its index, and every entry lasts one minute.
ScheduleEntry entry(int mode, const QString &fixed, const QString &file)
{
    ScheduleEntry e;
    e.Mode = ScheduleModeWords().at(mode);
    e.FixedTime = fixed;
    e.Duration = QStringLiteral("00:01:00");
    e.FileName = file;
    e.Balance = QStringLiteral("0");
    return e;
}

}  // namespace

TEST(NextClip, FollowsTheEnginesRules)
{
    const QDateTime now(QDate(2013, 5, 7), QTime(9, 59, 0));
    ProgramSchedule program{entry(Timed, "10:00:00", "/m/news.mpg"), entry(Sequence, "", "/m/weather.mpg")};
    AppendEndRow(program, false);
    const QDateTime ten(now.date(), QTime(10, 0));
    const QList<PlayRequest> queued{{5, 0, QString(), "/m/q5.mpg"}};

    struct Case {
        const char *what;
        bool autoSchedule;
        int markedMode;       // play mode of the marked playlist entry (row 1)
        bool timedSpent;
        QList<PlayRequest> queue;
        bool scheduleStarted;
        qint64 remainingMs;
        NextClip expected;
    };
    // Now is 09:59:00 and news is timed for 10:00:00. With 120000 ms left, the clip would end at
    // 10:01:00, after the set time, so news cuts in at ten. With 30000 ms left, it ends at
    // 09:59:30 and the queued request goes first. Manual rows follow the marked row 1: mode 0
    // gives row 2, mode 1 gives row 1 again, and mode 2 gives nothing.
    const Case cases[] = {
        {"manual, next entry", false, 0, false, {}, false, 5000, {"/m/p2.mpg", {}}},
        {"manual, loop", false, 1, false, {}, false, 5000, {"/m/p1.mpg", {}}},
        {"manual, stop after", false, 2, false, {}, false, 5000, {}},
        {"timed entry cuts in before the clip ends", true, 0, false, queued, false, 120000, {"/m/news.mpg", ten}},
        {"the clip ends first: the queue follows", true, 0, false, queued, false, 30000, {"/m/q5.mpg", {}}},
        {"block done: the marked filler", true, 0, false, {}, true, 30000, {"/m/p1.mpg", {}}},
        {"filler runs on", true, 0, false, {}, false, 30000, {"/m/p2.mpg", {}}},
        {"spent start point", true, 0, true, {}, false, 120000, {"/m/p2.mpg", {}}},
    };
    for (const Case &c : cases) {
        TPlayerProperty rec;
        rec.AutoSchedule = c.autoSchedule;
        rec.ScheduleStarted = c.scheduleStarted;
        // Passing 0 instead of -1 spends the start point, so the timed entry no longer cuts in
        // even with 120000 ms left.
        rec.TimedStarts = ProgramStartPoints(program, now.date(), c.timedSpent ? 0 : -1, now);
        EXPECT_EQ(NextStepFor(NextUse::Tell, rec, program, c.queue, playlist(1, c.markedMode), now, c.remainingMs).clip,
                  c.expected)
            << c.what;
    }

    TPlayerProperty rec;
    rec.AutoSchedule = true;
    rec.TimedStarts = ProgramStartPoints(program, now.date(), -1, now);
    // With no queue, no playlist and no time left, the timed entry is chosen although it is a
    // minute away.
    EXPECT_EQ(NextStepFor(NextUse::Tell, rec, program, {}, ManualPlaylist(), now, 0).clip, (NextClip{"/m/news.mpg", ten}))
        << "nothing else will play: the timed entry, however far";
}

class PreparedNext : public PlayoutFixture {};

// While the filler plays, the player is asked for the timed entry at its set
// time; once it is on air, for the entry that follows it.
TEST_F(PreparedNext, CorePreparesWhatTheScheduleStartsNext)
{
    makeStation();
    addManual(0, 1, "filler");
    core->LoadManualList(0);
    writeProgram(0, {row("news", Timed, "08:00:00", "00:01:00", media("news.mpg")),
                     row("weather", Sequence, "", "00:01:00", media("weather.mpg"))});
    core->LoadTodaySchedule(0);
    tickAt(QTime(7, 59, 0));
    core->channel(0).manual.select(0);
    core->PlaySelectedEntry(0);
    // The engine is switched on while the filler plays, so the timed entry has to be prepared
    // ahead of its set time rather than opened at once.
    core->SwitchEngine(0, true);
    rec().ScheduleActive = true;

    tickAt(QTime(7, 59, 30));
    ASSERT_FALSE(player().prepared.isEmpty());
    // Thirty seconds ahead, the player is asked for news with its set time, and the next tick must
    // not ask again.
    EXPECT_EQ(player().prepared.last(), media("news.mpg"));
    EXPECT_EQ(player().preparedAt.last(), QDateTime(clock.now().date(), QTime(8, 0)));
    const int asked = int(player().prepared.size());
    tickAt(QTime(7, 59, 30, 100));
    EXPECT_EQ(player().prepared.size(), asked) << "asked once, not on every tick";

    tickAt(QTime(8, 0, 0));
    EXPECT_EQ(player().lastOpened(), media("news.mpg"));
    tickAt(QTime(8, 0, 0, 100));
    // Once news is on air, the sequence entry after it is prepared without a set time, to follow
    // at news's end.
    EXPECT_EQ(player().prepared.last(), media("weather.mpg"));
    EXPECT_FALSE(player().preparedAt.last().isValid());
}

// A channel waiting for its first block, a playlist loaded but not playing:
// the block's timed entry is made ready for its set time.
TEST_F(PreparedNext, IdleChannelPreparesItsComingTimedEntry)
{
    makeStation();
    addManual(0, 1, "filler");
    core->LoadManualList(0);
    writeProgram(0, {row("news", Timed, "08:00:00", "00:01:00", media("news.mpg"))});
    core->LoadTodaySchedule(0);
    rec().AutoSchedule = true;
    rec().ScheduleActive = true;
    tickAt(QTime(7, 58, 0));
    // At 07:58 the entry is two minutes off and not yet prepared; by 07:59:30 it is.
    EXPECT_TRUE(player().prepared.isEmpty() || player().prepared.last() != media("news.mpg")) << "two minutes ahead";
    tickAt(QTime(7, 59, 30));
    ASSERT_FALSE(player().prepared.isEmpty());
    EXPECT_EQ(player().prepared.last(), media("news.mpg"));
    EXPECT_EQ(player().preparedAt.last(), QDateTime(clock.now().date(), QTime(8, 0)));

    // It went to air by itself at its set time; the tick after finds it there.
    player().lastChange = QDateTime(clock.now().date(), QTime(8, 0, 0, 4));
    tickAt(QTime(8, 0, 0, 100));
    EXPECT_EQ(player().lastOpened(), media("news.mpg"));
    core->EndAsRun();
    QFile log(AsRunFileName(station, 0, clock.now().date()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("2013-05-07 08:00:00.004,")) << lines[1].toStdString();
}

// A player that changes clips at the outgoing clip's end reports the moment;
// the clip that left waits for it before it goes to the as-run log.
TEST_F(PreparedNext, AsRunTakesTheOutputsChangeTime)
{
    makeStation();
    writeProgram(0, {row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
                     row("b", Sequence, "", "00:01:00", media("b.mpg"))});
    core->LoadTodaySchedule(0);
    rec().AutoSchedule = true;
    rec().ScheduleActive = true;
    tickAt(QTime(10, 0, 0));
    const QDateTime aOnAir(clock.now().date(), QTime(10, 0, 0, 12));
    player().lastChange = aOnAir;

    endClip();  // a reports its end 500 ms early; b waits to follow it
    // While the player reports a pending change, a's as-run line is held back, so no log file
    // exists yet.
    player().changePending = true;
    tickAt(QTime(10, 0, 59, 500));
    const QString path = AsRunFileName(station, 0, clock.now().date());
    EXPECT_FALSE(QFile::exists(path)) << "a is still on the output";

    player().changePending = false;
    const QDateTime change(clock.now().date(), QTime(10, 1, 0, 8));
    // The reported change time, 10:01:00.008, ends a's line and starts b's. a's start stays at the
    // 10:00:00 tick that opened it.
    player().lastChange = change;
    tickAt(QTime(10, 1, 0, 100));
    core->EndAsRun();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("2013-05-07 10:00:00.000,2013-05-07 10:01:00.008,a,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("2013-05-07 10:01:00.008,")) << lines[2].toStdString();
}

TEST(NextClip, AtTheChangeTheTimedEntryWaitsForItsStartPoint)
{
    const QDateTime now(QDate(2013, 5, 7), QTime(9, 59, 0));
    ProgramSchedule program{entry(Timed, "10:00:00", "/m/news.mpg")};
    AppendEndRow(program, false);
    TPlayerProperty rec;
    rec.AutoSchedule = true;
    rec.TimedStarts = ProgramStartPoints(program, now.date(), -1, now);
    const QList<PlayRequest> queued{{5, 0, QString(), "/m/q5.mpg"}};

    // Tell looks ahead with 120000 ms left and sees the timed block. Do, with 0 ms left at
    // 09:59:00, finds the set time not yet reached and takes the queued request.
    const NextStep told = NextStepFor(NextUse::Tell, rec, program, queued, ManualPlaylist(), now, 120000);
    EXPECT_EQ(told.kind, NextStep::Kind::TimedBlock);
    const NextStep done = NextStepFor(NextUse::Do, rec, program, queued, ManualPlaylist(), now, 0);
    EXPECT_EQ(done.kind, NextStep::Kind::QueuedRequest) << "the clip ended before the set time: the queue goes on";
    EXPECT_EQ(done.clip.file, QStringLiteral("/m/q5.mpg"));

    // With nothing queued, the step closes the channel and reports that the block ends.
    const NextStep dry = NextStepFor(NextUse::Do, rec, program, {}, ManualPlaylist(), now, 0);
    EXPECT_EQ(dry.kind, NextStep::Kind::Close);
    EXPECT_TRUE(dry.blockEnds);
}

namespace {

struct PreparedCase {
    const char *name;
    const char *expected;  // the base name of the file that opens next; empty: nothing opens
};

// Rows are picked by the test parameter and must stay in the order that arrange() switches on.
const PreparedCase kPreparedCases[] = {
    {"ManualMode0TheNextEntry", "p1"},
    {"ManualMode1TheSameEntryAgain", "p0"},
    {"ManualMode2TheChannelStops", ""},
    {"EngineOnTheQueuesNextRequest", "b"},
    {"EngineOnQueueEmptyThePlaylist", "p0"},
    {"ATimedEntryCutsIn", "news"},
    {"NothingAfter", ""},
};

}  // namespace

// Whatever the player was asked to prepare is what the channel opens at the
// change (the end of the clip, or a timed entry's set time), and nothing is
// prepared when nothing opens.
class PreparedOpensNext : public PlayoutFixture, public ::testing::WithParamInterface<int> {
protected:
    // Set only in the timed case, where the change comes at the set time rather than at the clip's
    // end.
    bool changesAtSetTime = false;

    void playlist(int mode)
    {
        for (int r = 0; r < 3; ++r)
            addManual(0, r + 1, QStringLiteral("p%1").arg(r), mode);
        core->LoadManualList(0);
    }

    void playFirstEntry()
    {
        core->channel(0).manual.select(0);
        core->PlaySelectedEntry(0);
    }

    void engineOn()
    {
        core->LoadTodaySchedule(0);
        rec().AutoSchedule = true;
        rec().ScheduleActive = true;
    }

    // Cases 0 to 2 play the manual list with the play mode equal to the case number. Cases 3, 4
    // and 6 run the engine from a 10:00:00 timed entry: case 3 has a sequence entry after it, and
    // case 4 has the playlist as filler. Case 5 plays the filler and arms news for 10:00:30.
    void arrange(int which)
    {
        makeStation();
        tickAt(QTime(9, 59, 0));
        switch (which) {
        case 0:
        case 1:
        case 2:
            playlist(which);
            playFirstEntry();
            break;
        case 3:
        case 4:
        case 6:
            if (which == 4)
                playlist(0);
            writeProgram(0, which == 3 ? ProgramSchedule{row("a", Timed, "10:00:00", "00:01:00", media("a.mpg")),
                                                         row("b", Sequence, "", "00:01:00", media("b.mpg"))}
                                       : ProgramSchedule{row("a", Timed, "10:00:00", "00:01:00", media("a.mpg"))});
            engineOn();
            tickAt(QTime(10, 0, 0));
            // ASSERT only leaves arrange(), so the test checks HasFatalFailure before going on.
            ASSERT_EQ(player().lastOpened(), media("a.mpg"));
            break;
        case 5:
            tickAt(QTime(10, 0, 0));
            playlist(0);
            writeProgram(0, {row("news", Timed, "10:00:30", "00:01:00", media("news.mpg"))});
            playFirstEntry();
            engineOn();
            changesAtSetTime = true;
            break;
        default:
            break;
        }
        tickAt(clock.now().time().addMSecs(100));  // the next clip is prepared
    }
};

TEST_P(PreparedOpensNext, ThePreparedClipIsTheOneThatOpensNext)
{
    const PreparedCase &tc = kPreparedCases[GetParam()];
    arrange(GetParam());
    if (HasFatalFailure())
        return;
    // This is read before the change, so it shows what was prepared ahead, not what the change
    // itself prepares next.
    const QString prepared = player().prepared.isEmpty() ? QString() : player().prepared.last();
    const qsizetype opensBefore = player().opened.size();
    if (changesAtSetTime) {
        tickAt(QTime(10, 0, 30));
    } else {
        endClip();
        tickAt(clock.now().time().addSecs(1));
    }
    // Only opens made by the change itself are compared.
    const QStringList opened = player().opened.mid(opensBefore);

    // An empty expected name means nothing is prepared and nothing opens.
    const QString expected = *tc.expected ? media(QString::fromLatin1(tc.expected) + ".mpg") : QString();
    EXPECT_EQ(prepared, expected);
    EXPECT_EQ(opened, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// Each instance is named after its table row.
INSTANTIATE_TEST_SUITE_P(Rules, PreparedOpensNext, ::testing::Range(0, int(std::size(kPreparedCases))),
                         [](const ::testing::TestParamInfo<int> &param) { return kPreparedCases[param.param].name; });
