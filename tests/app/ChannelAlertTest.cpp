// What the channel page tells the operator of a channel in trouble: a clip
// that does not open, an as-run log that cannot be written.
#include "app/ChannelPage.h"
#include "app/ChannelPagesView.h"
#include "controls/PanelStatusBar.h"
#include "data/StationStartup.h"
#include "playout/AsRunLog.h"
#include "playout/PlayoutCore.h"
#include "support/FakeCardOverlay.h"
#include "support/FakeChannelPlayer.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

// Fixture: a one-channel station in a temporary directory, the real channel panel with its
// controls looked up by name, and a playout core on a fake clock, player, overlay and message
// sink.
class ChannelAlert : public ::testing::Test {
protected:
    QTemporaryDir root;
    Station station;
    // A fixed start time; the test moves the clock itself, and the as-run file name comes from
    // this date.
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0))};
    FakeOperatorMessages messages;
    FakeCardOverlay cardOverlay;
    FakeChannelPlayer player;
    std::unique_ptr<QWidget> panel;
    std::vector<TChannelControls> controls;
    std::unique_ptr<ChannelPagesView> view;
    std::unique_ptr<PlayoutCore> core;

    void SetUp() override
    {
        StationPaths paths;
        paths.programDir = root.filePath("prog/");
        paths.systemDir = root.filePath("sys/");
        paths.libraryDir = root.filePath("lib/");
        QDir().mkpath(paths.systemDir);
        QFile config(paths.configFile());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // One channel, so the core has exactly the single fake player given below.
        config.write("[Common]\r\nChannels=1\r\n");
        config.close();
        PrepareStation(station, paths, clock.now());

        panel.reset(BuildChannelPanel());
        TChannelControls c{panel.get()};
        // findChild searches the whole panel tree, and a name that is missing gives null.
        c.LV_Manual = child<QTreeWidget>("LV_Manual");
        c.LV_AutoSchedule = child<QTreeWidget>("LV_AutoSchedule");
        c.LV_ScheduleOSD = child<QTreeWidget>("LV_ScheduleOSD");
        c.StatusBar1 = child<PanelStatusBar>("StatusBar1");
        c.PC_PlayerCtrl = child<QTabWidget>("PC_PlayerCtrl");
        c.LabelDuration = child<QLabel>("LabelDuration");
        c.CB_AudioChannel = child<QComboBox>("CB_AudioChannel");
        c.TB_Pos = child<QSlider>("TB_Pos");
        c.TB_Volume = child<QSlider>("TB_Volume");
        c.LabelAlert = child<QLabel>("LabelAlert");
        controls.push_back(c);
        view = std::make_unique<ChannelPagesView>(panel.get(), messages, controls, [](int) {});

        PlayoutCore::Services services;
        services.station = &station;
        services.clock = &clock;
        services.view = view.get();
        services.cardOverlay = &cardOverlay;
        core = std::make_unique<PlayoutCore>(services, std::vector<ChannelPlayer *>{&player});
        // The view and the core refer to each other, so the core is handed to the view only after
        // it exists.
        view->setCore(core.get());
    }

    template <typename T>
    T *child(const char *name)
    {
        return panel->findChild<T *>(QString::fromLatin1(name));
    }
    QLabel *alert() { return child<QLabel>("LabelAlert"); }
    // Shown, as the page would be on screen.
    bool alertShown() { return alert() && !alert()->isHidden(); }
};

TEST_F(ChannelAlert, FailedOpensAndAnUnwritableLogShowUntilTheyAreOver)
{
    // The clip file does not exist yet, so every play fails to open it.
    const QString file = root.filePath("media/news.mpg");
    ManualEntry entry;
    entry.ClipName = QStringLiteral("news");
    entry.FileName = file;
    entry.PlayMode = 1;
    core->channel(0).manual.assign({entry});
    ASSERT_NE(alert(), nullptr);
    EXPECT_FALSE(alertShown());

    // Two failed plays, so the alert counts 2 failures and names the file.
    core->PlayManualEntry(0, 0);
    core->PlayManualEntry(0, 0);
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(alert()->text(), QStringLiteral("节目文件无法打开：%1（已失败 2 次）").arg(file));

    QDir().mkpath(root.filePath("media"));
    // Once the file exists the play succeeds, and the alert must go.
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(core->PlayManualEntry(0, 0));
    EXPECT_FALSE(alertShown()) << "the clip started";

    const QString log = AsRunFileName(station, 0, clock.now().date());
    QFile::remove(log);
    // A folder at the log's path makes writing the as-run line fail.
    ASSERT_TRUE(QDir().mkpath(log));  // a folder where the log should be
    clock.advanceSeconds(10);
    // Closing the channel is what writes the as-run line that fails here.
    core->CloseChannel(0);
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(alert()->text(), QStringLiteral("播出记录无法写入：%1").arg(log));
    // The failure is shown only on the page; no message box waits for the operator.
    EXPECT_TRUE(messages.shown.empty()) << "no message box holds up the channel";

    // With the folder gone, the next close can write the log, and that clears the alert.
    ASSERT_TRUE(QDir().rmdir(log));
    ASSERT_TRUE(core->PlayManualEntry(0, 0));
    core->CloseChannel(0);
    EXPECT_FALSE(alertShown()) << "a line was written again";
}
