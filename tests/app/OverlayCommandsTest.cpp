/*
 * Checks that the overlay commands open their dialogs on the channel of the active page. The
 * dialogs are replaced through moreServices, and each call's arguments are recorded. Popedom gates
 * the settings command: at 0 nothing opens, at 1 it does.
 */
#include "MainFormFixture.h"

#include <QTabWidget>
#include <QTreeWidget>

// "字幕设置" opens the overlay settings over the channel the operator is on.
TEST_F(MainFormFixture, OverlaySettingsOpenOnTheActiveChannel)
{
    struct Opened {
        int channel;
        bool hdOutput;
        std::vector<int> driverStates;
    };
    std::vector<Opened> opened;
    // This must be set before create, which applies it after wiring and before making the window.
    moreServices = [&](StationServices &services) {
        services.openOverlaySettings = [&](QWidget *parent, int channel, bool hdOutput, const std::vector<int> &states) {
            EXPECT_EQ(parent, form.get());
            opened.push_back({channel, hdOutput, states});
        };
    };
    writeConfig("[Common]\r\nChannels=2\r\n");
    create(oneMonitor());

    station.params.Popedom = 0;
    form->runCommand(QStringLiteral("ID_ACT_OSD"));
    EXPECT_TRUE(opened.empty()) << "an ordinary user may not";

    station.params.Popedom = 1;
    child<QTabWidget>("PC_MainControl")->setCurrentIndex(1);
    form->runCommand(QStringLiteral("ID_ACT_OSD"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].channel, 1);
    EXPECT_FALSE(opened[0].hdOutput) << "one monitor: no HD output window";
    // Each channel reports -1 as its driver state, because the wiring here provides no player.
    EXPECT_EQ(opened[0].driverStates, (std::vector<int>{-1, -1})) << "no players: no output device";
}

// "字幕制单", from the menu or a double click on the page's overlay list, opens the designer on the active channel.
TEST_F(MainFormFixture, OverlayScheduleOpensOnTheActiveChannel)
{
    std::vector<int> opened;
    moreServices = [&](StationServices &services) {
        services.openOverlaySchedule = [&](QWidget *, int channel) { opened.push_back(channel); };
    };
    writeConfig("[Common]\r\nChannels=2\r\n");
    create(oneMonitor());
    station.params.Popedom = 1;
    child<QTabWidget>("PC_MainControl")->setCurrentIndex(1);
    form->runCommand(QStringLiteral("ID_Set_OSDSchedule"));
    auto *list = child<QTreeWidget>("LV_ScheduleOSD1");
    ASSERT_NE(list, nullptr);
    // Double-clicking a row of channel 1's overlay list opens the designer on channel 1, just as
    // the menu command did.
    auto *item = new QTreeWidgetItem(list, {"0"});
    emit list->itemDoubleClicked(item, 0);
    EXPECT_EQ(opened, (std::vector<int>{1, 1}));
}
