#include "MainFormFixture.h"

#include <QTabWidget>

// "字幕设置" opens the overlay settings over the channel the operator is on.
TEST_F(MainFormFixture, OverlaySettingsOpenOnTheActiveChannel)
{
    struct Opened {
        int channel;
        bool hdOutput;
        std::vector<int> driverStates;
    };
    std::vector<Opened> opened;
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
    EXPECT_EQ(opened[0].driverStates, (std::vector<int>{-1, -1})) << "no players: no output device";
}
