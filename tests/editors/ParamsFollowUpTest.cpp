/*
 * Tests that what the operator confirms in the parameters dialog, opened by the running main
 * form's ID_SET_OPTIONS command, takes effect without a restart: channel titles, the shutdown
 * time, card overlays, serial ports, watch durations, the status server and stream settings. Each
 * test sets openParameters to a function that builds the dialog with dialogServices, works it and
 * returns whether it was accepted, and runCommand calls that function. Channel dialogs opened from
 * the list are worked through WorkModalDialog. Settings refused at start are shown on the watch
 * notice labels rather than in message boxes.
 */
#include "app/MainFormFixture.h"

#include "app/StationWatch.h"
#include "app/VodChannelPlayer.h"
#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"
#include "player/DSVodPlayer.h"
#include "player/StreamFeedName.h"
#include "watch/StationStatus.h"
#include "webstatus/StatusService.h"

#include "ModalDialog.h"
#include "editors/EditTitleForm.h"
#include "editors/ParamsForm.h"
#include "playout/PlayoutCore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <chrono>
#include <future>

// The parameters dialog opened from the running station's menu: what the
// operator confirms reaches the station without a restart.
class ParamsFollowUp : public MainFormFixture {
protected:
    void SetUp() override
    {
        // Two channels, with channel 0 on port index 0 and using a logo file. The COM32=1 entry in
        // AgentInfo.ini turns serial ports on, and port1 starts with ports 1 and 3 usable.
        writeConfig("[Common]\r\nChannels=2\r\n[Channel0]\r\nComm32ID=0\r\nOsdLogoImage=/srv/logo.bmp\r\n");
        QFile agent(root.filePath(QStringLiteral("sys/AgentInfo.ini")));
        ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
        agent.write("[Ravelle]\r\nCOM32=1\r\n");
        agent.close();
        port1.setUsable({1, 3});
    }

    ParamsFormServices dialogServices()
    {
        ParamsFormServices services;
        services.station = &station;
        // Only the station and warn are given; the other services keep their defaults.
        services.warn = [this](QWidget *w, const QString &caption, const QString &text) { messages.warning(w, caption, text); };
        return services;
    }
};

TEST_F(ParamsFollowUp, ConfirmedSettingsReachTheRunningStation)
{
    create(oneMonitor());
    show();
    station.params.Popedom = 1;
    // Channel 0 is playing and channel 1 (-1) is not, so only channel 0's overlay should be
    // touched.
    station.channels[0].PlayState = 1;
    station.channels[1].PlayState = -1;
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("请设置关机时间"));

    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        // Double-clicking row 1 opens the channel dialog modally; the title set there later shows
        // as the tab text and the schedule menu entry.
        WorkModalDialog<TEditTitleForm>(
            [&] { emit dialog.LV_Channel->itemDoubleClicked(dialog.LV_Channel->topLevelItem(1), 0); },
            [](TEditTitleForm &edit) {
                edit.EditTitle->setText(QStringLiteral("体育频道"));
                edit.BtnOK->click();
            });
        // 7 May 2013 is a Tuesday.
        dialog.CB_Week[2]->setChecked(true);
        dialog.DTP_Week[2]->setTime(QTime(22, 30, 0));
        dialog.CB_Comm1->setCurrentIndex(1);  // COM3
        port1.setUsable({1});                 // and its adapter is pulled out meanwhile
        dialog.BtnOK->click();
        return dialog.result() == QDialog::Accepted;
    };
    // Cleared so that only the calls made while applying the dialog are compared.
    cardOverlay.calls.clear();
    messages.shown.clear();
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));

    EXPECT_EQ(child<QTabWidget>("PC_MainControl")->tabText(1), QStringLiteral("体育频道"));
    EXPECT_EQ(child<QMenu>("PopupMenuSchedule")->actions().at(1)->text(), QStringLiteral("体育频道"));
    // The shutdown label shows the time set for Tuesday, 22:30.
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("关机时间：22:30:00"));

    // Only the playing channel takes its logo again and redraws.
    using Call = FakeCardOverlay::Call;
    // Exactly two calls, load then property, both for channel 0.
    EXPECT_EQ(cardOverlay.calls, (std::vector<Call>{FakeCardOverlay::loadCall(0, "/srv/logo.bmp"),
                                                   FakeCardOverlay::propertyCall(0, 15, 25, true)}));
    EXPECT_TRUE(form->playout().channel(0).overlayDirty);
    EXPECT_FALSE(form->playout().channel(1).overlayDirty);

    // The port that would not open is named; the station runs on.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("COM3")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(station.channels[0].Comm32ID, 1);
}

TEST_F(ParamsFollowUp, CancelChangesNothingOnAir)
{
    create(oneMonitor());
    show();
    station.params.Popedom = 1;
    station.channels[0].PlayState = 1;
    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        dialog.CB_Week[2]->setChecked(true);
        dialog.BtnCancel->click();
        return dialog.result() == QDialog::Accepted;
    };
    cardOverlay.calls.clear();
    port1.log.clear();
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));

    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("请设置关机时间"));
    EXPECT_TRUE(cardOverlay.calls.empty());
    EXPECT_TRUE(port1.log.empty());
    EXPECT_FALSE(form->playout().channel(0).overlayDirty);
}

TEST_F(ParamsFollowUp, PulledOutAdapterIsClosedWithAMessageAndOpensAgainWhenBack)
{
    // Comm32ID=2 points at index 2 of serialPorts, which is the adapter after COM1 and COM3, so
    // the port opens under the adapter's name.
    const QString adapter = QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    writeConfig("[Common]\r\nChannels=2\r\n[Channel0]\r\nComm32ID=2\r\n");
    port1.setAdapters({adapter});
    create(oneMonitor());
    show();
    EXPECT_EQ(station.serialPorts, (QStringList{"COM1", "COM3", adapter}));
    ASSERT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), adapter);

    // Polls up to 30 times at 100 ms, about three seconds in all, because the adapter's removal
    // and return are noticed asynchronously.
    auto waitForMessage = [this] {
        for (int i = 0; i < 30 && messages.shown.empty(); ++i)
            QTest::qWait(100);
    };
    messages.shown.clear();
    // Removing the adapter closes the port with one warning naming it; putting it back reopens it
    // under the same name, with another message naming it.
    port1.setAdapters({});
    waitForMessage();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(messages.shown[0].text.contains(adapter));
    EXPECT_FALSE(port1.isOpen());

    messages.shown.clear();
    port1.setAdapters({adapter});
    waitForMessage();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(adapter));
    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), adapter);
}

// The watch's durations take effect on the running channels, and the status
// server moves to its new port, without a restart.
TEST_F(ParamsFollowUp, WatchAndStatusServerSettingsReachTheRunningStation)
{
    StatusBoard board;
    StatusSources sources;
    sources.board = &board;
    sources.channelCount = 2;
    StatusService server(sources);
    // The server is given the settings file's HTTP settings before the form exists; here they
    // leave it not serving.
    server.apply(ReadHttpSettings(ProfileFile(root.filePath(QStringLiteral("sys/Mult_Hd.ini")))));
    moreOutside = [&server](StationOutside &outside) { outside.statusService = &server; };
    create(oneMonitor());
    show();
    station.params.Popedom = 1;
    ASSERT_NE(form->stationWatch(), nullptr);
    EXPECT_EQ(form->stationWatch()->watch(1)->settings().seconds[0], 5);
    EXPECT_FALSE(server.serving());

    // A free local port is found by listening on port 0 and closing again, then typed into the
    // dialog.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    messages.shown.clear();
    openParameters = [&](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        WorkModalDialog<TEditTitleForm>(
            [&] { emit dialog.LV_Channel->itemDoubleClicked(dialog.LV_Channel->topLevelItem(1), 0); },
            [](TEditTitleForm &edit) {
                // In channel 1's watch, kind 0 becomes 2 s, kind 2 becomes 0 and DTR is turned on;
                // the kinds left alone keep 10 and 1.
                edit.EditWatch[0]->setText(QStringLiteral("2"));
                edit.EditWatch[2]->setText(QStringLiteral("0"));
                edit.CB_WatchDtr->setChecked(true);
                edit.BtnOK->click();
            });
        dialog.EditHttpPort->setText(QString::number(port));
        dialog.BtnOK->click();
        return dialog.result() == QDialog::Accepted;
    };
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));

    const WatchSettings now = form->stationWatch()->watch(1)->settings();
    EXPECT_EQ(now.seconds, (std::array<int, kWatchKinds>{2, 10, 0, 1}));
    EXPECT_TRUE(now.dtr);
    // Channel 0's watch keeps its 5 s.
    EXPECT_EQ(form->stationWatch()->watch(0)->settings().seconds[0], 5);
    EXPECT_TRUE(server.serving());
    EXPECT_EQ(server.port(), port);
    EXPECT_TRUE(form->stationWatch()->noticeLabel(0)->isHidden());
    // Any message at all fails the test, since none is expected.
    for (const FakeOperatorMessages::Shown &shown : messages.shown)
        ADD_FAILURE() << shown.text.toStdString();
}

// At the start, refused settings do not wait for an operator: they show on
// the channel pages under the watch's state, and the station runs on without
// the status server.
TEST_F(ParamsFollowUp, SettingsRefusedAtStartAreToldOnTheWatchLine)
{
    // Two settings are refused at start: binding to all addresses without a token, and a negative
    // stall time on channel 1.
    writeConfig("[Common]\r\nChannels=2\r\nHttpPort=8080\r\nHttpBind=0.0.0.0\r\n[Channel1]\r\nWatchStall=-3\r\n");
    StatusBoard board;
    StatusSources sources;
    sources.board = &board;
    StatusService server(sources);
    const QString problem = server.apply(ReadHttpSettings(ProfileFile(root.filePath(QStringLiteral("sys/Mult_Hd.ini")))));
    EXPECT_EQ(problem, LanguageText("HttpBindNeedsToken").arg(QStringLiteral("0.0.0.0")));
    EXPECT_FALSE(server.serving());
    moreOutside = [&server](StationOutside &outside) { outside.statusService = &server; };
    create(oneMonitor());
    show();

    StationWatch *watch = form->stationWatch();
    ASSERT_NE(watch, nullptr);
    QLabel *first = watch->noticeLabel(0);
    QLabel *second = watch->noticeLabel(1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isHidden());
    // The first channel shows only the server problem; the second shows its own stall problem
    // above the server problem.
    EXPECT_EQ(first->text(), problem);
    EXPECT_EQ(second->text(), CheckWatchValue(1, WatchKind::Stall, QStringLiteral("-3")) + QLatin1Char('\n') + problem);
    EXPECT_EQ(first->accessibleName(), LanguageText("WatchNoticeName"));
    EXPECT_EQ(first->accessibleDescription(), problem);
    // seconds[3] keeps its default of 1 because -3 was refused.
    EXPECT_EQ(watch->watch(1)->settings().seconds[3], 1) << "the default stands";
    for (const FakeOperatorMessages::Shown &shown : messages.shown)
        EXPECT_FALSE(shown.text.contains(problem)) << "no box waits for an operator";
    EXPECT_TRUE(form->isVisible());

    // Put right in the dialog: the notice goes, the server serves.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    station.params.Popedom = 1;
    openParameters = [&](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        WorkModalDialog<TEditTitleForm>(
            [&] { emit dialog.LV_Channel->itemDoubleClicked(dialog.LV_Channel->topLevelItem(1), 0); },
            [](TEditTitleForm &edit) {
                edit.EditWatch[3]->setText(QStringLiteral("2"));
                edit.BtnOK->click();
            });
        dialog.EditHttpPort->setText(QString::number(port));
        // Clearing the bind address removes the server problem, and the stall time set to 2
        // removes channel 1's.
        dialog.EditHttpBind->clear();
        dialog.BtnOK->click();
        return dialog.result() == QDialog::Accepted;
    };
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(watch->watch(1)->settings().seconds[3], 2);
    EXPECT_TRUE(server.serving());
}

// A channel's new stream settings reach the running station once, for that
// channel only; a dialog confirmed without a change rebuilds no stream.
TEST_F(ParamsFollowUp, ChangedStreamSettingsReachTheRunningStationForTheirChannelOnly)
{
    std::vector<std::pair<int, StreamSettings>> applied;
    // applyStreamSettings records each call instead of acting, so the test can count calls per
    // channel.
    moreServices = [&applied](StationServices &services) {
        services.applyStreamSettings = [&applied](int channel, const StreamSettings &settings) {
            applied.emplace_back(channel, settings);
        };
    };
    moreOutside = [](StationOutside &outside) {
        outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>([] { return 1; }); };
    };
    create(oneMonitor());
    show();
    station.params.Popedom = 1;
    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        // Only channel 1's stream changes; its other fields keep their defaults, as sent shows.
        dialog.Streams.at(1).url->setText(QStringLiteral("udp://127.0.0.1:5000"));
        dialog.Streams.at(1).muxKbps->setValue(4000);
        dialog.BtnOK->click();
        return dialog.result() == QDialog::Accepted;
    };
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));
    StreamSettings sent;
    sent.url = QStringLiteral("udp://127.0.0.1:5000");
    sent.muxKbps = 4000;
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].first, 1);
    EXPECT_EQ(applied[0].second, sent);
    EXPECT_EQ(station.channels[1].Stream, sent);
    // The channel's player feeds its new stream from its next clip on.
    auto *player = dynamic_cast<VodChannelPlayer *>(form->playout().channel(1).player);
    ASSERT_NE(player, nullptr);
    auto feed = std::make_shared<std::promise<QString>>();
    // The feed name comes back through a shared promise, and the wait is bounded at 5 s so a
    // callback that never runs fails the test instead of hanging it.
    player->Inspect([feed](TDSVodPlayer &p) { feed->set_value(p.FeedName()); });
    std::future<QString> fed = feed->get_future();
    ASSERT_EQ(fed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(fed.get().toStdString(), StreamFeedName(1).toStdString());

    applied.clear();
    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        // Confirming without a change must rebuild no stream.
        dialog.BtnOK->click();
        return dialog.result() == QDialog::Accepted;
    };
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));
    EXPECT_TRUE(applied.empty());

    // Refused values reach nothing.
    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
        // Port 0 in the address is refused, so the dialog stays open; it is rejected by hand
        // before returning.
        dialog.Streams.at(0).url->setText(QStringLiteral("udp://127.0.0.1:0"));
        dialog.BtnOK->click();
        const bool accepted = dialog.result() == QDialog::Accepted;
        dialog.reject();
        return accepted;
    };
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));
    EXPECT_TRUE(applied.empty());
    // Channel 0's stream stays at its default.
    EXPECT_EQ(station.channels[0].Stream, StreamSettings{});
}
