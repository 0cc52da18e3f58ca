/*
 * Drives the main window that MainFormFixture builds, covering several behaviours: the channel
 * pages and their numbered controls under one and two monitors, screen-size warnings and column
 * widths, the schedule menu's engine switches, closing with and without the operator's question,
 * the advertisement picture, and serial-port discovery. Each test writes the configuration first
 * and then calls create with a monitor layout. Tests often call show as well, because some effects
 * belong only to the first show. The fake messages, card overlay and serial ports record what the
 * window did, so the tests count and compare those records.
 */
#include "MainFormFixture.h"

#include "app/HdOutputForm.h"
#include "controls/PanelStatusBar.h"
#include "data/Configuration.h"
#include "platform/ProfileFile.h"
#include "playout/PlayoutCore.h"

#include <QAction>
#include <QComboBox>
#include <QSlider>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Texts counted in the fake messages. The first must appear once, at the first show of a
// one-monitor window. The second appears only in the cases below that are marked as warned.
const QString kNoOutputDevice = QStringLiteral("没有检测到输出设备！");
const QString kResolution = QStringLiteral("建议使用1280 X 768的显示分辨率！");
}  // namespace

TEST_F(MainFormFixture, OneMonitorBuildsAPagePerChannelWithNumberedControls)
{
    // The configuration is written before create, because create prepares the station from the sys
    // folder this writes into.
    writeConfig("[Common]\r\nChannels=3\r\n");
    create(oneMonitor());

    auto *pages = child<QTabWidget>("PC_MainControl");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Channel一"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Channel二"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Channel三"));
    EXPECT_EQ(form->hdOutput(), nullptr);

    const auto &controls = form->channelControls();
    ASSERT_EQ(controls.size(), 3u);
    // The first channel keeps the designed names, and later channels take the suffixes 1 and 2.
    const char *manualNames[] = {"LV_Manual", "LV_Manual1", "LV_Manual2"};
    for (int k = 0; k < 3; ++k) {
        const TChannelControls &c = controls[std::size_t(k)];
        EXPECT_EQ(c.LV_Manual, child<QTreeWidget>(manualNames[k]));
        EXPECT_EQ(c.LV_Manual->objectName(), QString::fromLatin1(manualNames[k]));
        EXPECT_TRUE(pages->widget(k)->isAncestorOf(c.PanelDupMain));
        // The tag property holds the channel index, 0 to 2 here, on both the schedule list and the
        // duplicated panel.
        EXPECT_EQ(c.LV_AutoSchedule->property("tag").toInt(), k);
        EXPECT_EQ(c.PanelDupMain->property("tag").toInt(), k);
        // Status panels 1, 3 and 5 host the volume, position and track controls.
        EXPECT_EQ(c.StatusBar1->panelControl(1), static_cast<QWidget *>(c.TB_Volume));
        EXPECT_EQ(c.StatusBar1->panelControl(3), static_cast<QWidget *>(c.TB_Pos));
        EXPECT_EQ(c.StatusBar1->panelControl(5), static_cast<QWidget *>(c.CB_AudioChannel));
        EXPECT_EQ(c.TB_Volume->value(), 80);
        // The crawl base line is 435 minus the height the fake card overlay reports.
        EXPECT_EQ(station.channels[std::size_t(k)].CrawlBaseY, 435 - cardOverlay.heightResult);
    }
    // The station's playout pointer is the window's own playout object, so channel commands go
    // through the form.
    EXPECT_EQ(station.playout, static_cast<ChannelCommands *>(&form->playout())) << "the windows tell the running channels";
    // Only the first page's status bar shows the program name in panel 13, and the other pages
    // leave it empty.
    EXPECT_EQ(controls[0].StatusBar1->panelText(13), station.agent.SoftName);
    EXPECT_EQ(controls[1].StatusBar1->panelText(13), QString());
    // The second tab of each player control names the automatic schedule with the fake clock's
    // date.
    EXPECT_EQ(controls[1].PC_PlayerCtrl->tabText(1), QStringLiteral("自动播放[2013-05-07]"));

    // Hiding and showing again after the first show must not repeat the warning, so the count
    // stays at 1.
    EXPECT_EQ(messages.count(kNoOutputDevice), 0) << "the warning belongs to the first show";
    show();
    EXPECT_EQ(messages.count(kNoOutputDevice), 1);
    EXPECT_TRUE(messages.shown.front().caption.isEmpty());
    form->hide();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(kNoOutputDevice), 1);
}

TEST_F(MainFormFixture, TwoMonitorsRunOneChannelOnTheOutputWindow)
{
    writeConfig("[Common]\r\nChannels=3\r\n");
    create(twoMonitors());

    // With two monitors, the three configured channels shrink to one, in the window and in the
    // station itself. The second monitor's rectangle becomes the frameless output window, which is
    // not kept on top.
    EXPECT_EQ(child<QTabWidget>("PC_MainControl")->count(), 1);
    EXPECT_EQ(form->channelControls().size(), 1u);
    EXPECT_EQ(station.channelCount, 1);
    EXPECT_EQ(station.channels.size(), 1u);
    EXPECT_EQ(child<QTreeWidget>("LV_Manual1"), nullptr);
    ASSERT_NE(form->hdOutput(), nullptr);
    EXPECT_EQ(form->hdOutput()->geometry(), QRect(1280, 0, 1920, 1080));
    EXPECT_TRUE(form->hdOutput()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->hdOutput()->windowFlags() & Qt::WindowStaysOnTopHint);

    show();
    // With an output window present, the first show gives no missing-device warning.
    EXPECT_EQ(messages.count(kNoOutputDevice), 0);
    EXPECT_TRUE(form->hdOutput()->isVisible());
}

TEST_F(MainFormFixture, ScreenSizeDecidesWarningAndColumnWidths)
{
    struct Case {
        QSize screen;
        bool warned;
        int fileColumn;
    };
    // The file column is 570 only from width 1280 up, and 470 below that. The warnings fit a rule
    // of width under 1024 or height under 720: 1280x700 and 1023x768 warn, while 1024x720 does
    // not.
    const Case cases[] = {
        {{1280, 1024}, false, 570}, {{1279, 1024}, false, 470}, {{1280, 700}, true, 570}, {{1024, 720}, false, 470},
        {{1023, 768}, true, 470},
    };
    writeConfig("[Common]\r\nChannels=2\r\n");
    for (const Case &c : cases) {
        // Cleared so that each case counts only the warning from its own create.
        messages.shown.clear();
        create(oneMonitor(c.screen.width(), c.screen.height()));
        EXPECT_EQ(messages.count(kResolution), c.warned ? 1 : 0) << c.screen.width() << "x" << c.screen.height();
        for (const TChannelControls &controls : form->channelControls())
            EXPECT_EQ(controls.LV_Manual->columnWidth(3), c.fileColumn) << c.screen.width();
        form.reset();
    }
}

TEST_F(MainFormFixture, StartUpChannelsSwitchTheirEngineOnAtFirstShow)
{
    // StartUp=1 under Channel1 marks the second channel, index 1, to start its engine at the first
    // show.
    writeConfig("[Common]\r\nChannels=3\r\n[Channel1]\r\nStartUp=1\r\n");
    create(oneMonitor());
    auto *menu = child<QMenu>("PopupMenuSchedule");
    const QList<QAction *> items = menu->actions();
    // The menu holds three channel items, a separator tagged -1, then start-all tagged 3 and
    // stop-all tagged 4.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Channel一"));
    EXPECT_EQ(items[3]->property("tag").toInt(), -1);
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), QStringLiteral("启动所有引擎"));
    EXPECT_EQ(items[4]->property("tag").toInt(), 3);
    EXPECT_EQ(items[5]->property("tag").toInt(), 4);

    show();
    EXPECT_FALSE(station.channels[0].AutoSchedule);
    EXPECT_TRUE(station.channels[1].AutoSchedule);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(child<QTimer>("TimerSchedule")->isActive());
    EXPECT_TRUE(child<QTimer>("TimerClock")->isActive());

    items[5]->trigger();  // stop all engines
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(station.channels[std::size_t(k)].AutoSchedule);
        EXPECT_FALSE(items[k]->isChecked());
    }
    // A current entry is set so that switching channel 0 off can be seen to reset it to -1.
    station.channels[0].CurrentEntry = 4;
    items[4]->trigger();  // start all engines
    EXPECT_TRUE(station.channels[2].AutoSchedule);
    // Starting the engine turns the channel's player control to its schedule page, index 1.
    // Switching the channel off returns it to page 0.
    EXPECT_EQ(form->channelControls()[0].PC_PlayerCtrl->currentIndex(), 1) << "the active page shows its schedules";
    items[0]->trigger();  // channel 0 off
    EXPECT_FALSE(station.channels[0].AutoSchedule);
    EXPECT_EQ(station.channels[0].CurrentEntry, -1);
    EXPECT_EQ(form->channelControls()[0].PC_PlayerCtrl->currentIndex(), 0);
}

TEST_F(MainFormFixture, CloseAsksAndSavesTheStation)
{
    create(oneMonitor());
    show();
    station.channels[0].Title = QStringLiteral("新闻");

    // When refused, close returns false, the question carries the program name as caption, and no
    // configuration file is written.
    messages.answer = false;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(messages.count(QStringLiteral("是否要关闭应用程序？")), 1);
    EXPECT_EQ(messages.shown.back().caption, station.agent.SoftName);
    EXPECT_FALSE(QFile::exists(station.paths.configFile()));

    messages.answer = true;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(child<QTimer>("TimerSchedule")->isActive());
    EXPECT_EQ(station.playout, nullptr);
    // An accepted close stops the schedule timer, clears the playout pointer and saves the changed
    // title under Channel0. Its last card-overlay call frees the overlay.
    EXPECT_EQ(ProfileFile(station.paths.configFile()).readString("Channel0", "Title", {}), QStringLiteral("新闻"));
    ASSERT_FALSE(cardOverlay.calls.empty());
    EXPECT_EQ(cardOverlay.calls.back().op, FakeCardOverlay::Op::Free);
}

TEST_F(MainFormFixture, CloseTellsTheOperatorWhenTheStationCannotBeSaved)
{
    create(oneMonitor());
    show();
    // A folder at the file's path makes the write fail. The close still completes and reports the
    // path to the operator.
    ASSERT_TRUE(QDir().mkpath(station.paths.configFile()));  // a folder where the file should be
    EXPECT_TRUE(form->close());
    EXPECT_EQ(messages.count(QStringLiteral("参数未能写入配置文件：") + station.paths.configFile()), 1);
    EXPECT_EQ(messages.shown.back().caption, station.agent.SoftName);
}

TEST_F(MainFormFixture, CloseRequestClosesWithoutTheQuestion)
{
    create(twoMonitors());
    show();
    // A requested close hides the window and drops the output window without asking, yet it still
    // writes the configuration.
    form->closeOnRequest();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->hdOutput(), nullptr);
    EXPECT_EQ(messages.count(QStringLiteral("是否要关闭应用程序？")), 0);
    EXPECT_TRUE(QFile::exists(station.paths.configFile()));
}

TEST_F(MainFormFixture, AdvertisementPictureGoesToTheCardWhenEnabledAndPresent)
{
    // An empty file is enough, since only its presence is tested. Channel 0 has the picture at
    // 7,9, channel 1's picture is missing, and channel 2 has the image turned off. So exactly one
    // picture is added.
    const QString picture = root.filePath(QStringLiteral("ad.bmp"));
    QFile(picture).open(QIODevice::WriteOnly);
    writeConfig("[Common]\r\nChannels=3\r\n[Channel0]\r\nADImage=" + picture.toUtf8() +
                "\r\nADX=7\r\nADY=9\r\n[Channel1]\r\nADImage=/no/such.bmp\r\n[Channel2]\r\nVisibleAdImg=0\r\nADImage=" +
                picture.toUtf8() + "\r\n");
    create(oneMonitor());
    std::vector<FakeCardOverlay::Call> adds;
    for (const auto &call : cardOverlay.calls)
        if (call.op == FakeCardOverlay::Op::AddImage)
            adds.push_back(call);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0], FakeCardOverlay::addCall(0, 7, 9, picture));
}

TEST_F(MainFormFixture, SerialPortsAreFoundAtCreationWhenTheFeatureIsOn)
{
    // The branding file switches the feature on and Comm32ID selects channel 0's port. The fake
    // reports ports 2 and 5, and port1 ends up open on COM5, the entry at index 1 of the found
    // list.
    QFile branding(root.filePath(QStringLiteral("sys/AgentInfo.ini")));
    QDir().mkpath(root.filePath(QStringLiteral("sys")));
    ASSERT_TRUE(branding.open(QIODevice::WriteOnly));
    branding.write("[Ravelle]\r\nCOM32=1\r\n");
    branding.close();
    writeConfig("[Channel0]\r\nComm32ID=1\r\n");
    port1 = FakeSerialPort({2, 5});
    create(oneMonitor());
    EXPECT_EQ(station.serialPorts, QStringList({"COM2", "COM5"}));
    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), "COM5");
}
