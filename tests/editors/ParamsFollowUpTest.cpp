#include "app/MainFormFixture.h"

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
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

// The parameters dialog opened from the running station's menu: what the
// operator confirms reaches the station without a restart.
class ParamsFollowUp : public MainFormFixture {
protected:
    void SetUp() override
    {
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
        services.warn = [this](QWidget *w, const QString &caption, const QString &text) { messages.warning(w, caption, text); };
        return services;
    }
};

TEST_F(ParamsFollowUp, ConfirmedSettingsReachTheRunningStation)
{
    create(oneMonitor());
    show();
    station.params.Popedom = 1;
    station.channels[0].PlayState = 1;
    station.channels[1].PlayState = -1;
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("请设置关机时间"));

    openParameters = [this](QWidget *parent) {
        TParamsForm dialog(dialogServices(), parent);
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
    cardOverlay.calls.clear();
    messages.shown.clear();
    form->runCommand(QStringLiteral("ID_SET_OPTIONS"));

    EXPECT_EQ(child<QTabWidget>("PC_MainControl")->tabText(1), QStringLiteral("体育频道"));
    EXPECT_EQ(child<QMenu>("PopupMenuSchedule")->actions().at(1)->text(), QStringLiteral("体育频道"));
    EXPECT_EQ(child<QLabel>("LabelCloseTime")->text(), QStringLiteral("关机时间：22:30:00"));

    // Only the playing channel takes its logo again and redraws.
    using Call = FakeCardOverlay::Call;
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
    const QString adapter = QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    writeConfig("[Common]\r\nChannels=2\r\n[Channel0]\r\nComm32ID=2\r\n");
    port1.setAdapters({adapter});
    create(oneMonitor());
    show();
    EXPECT_EQ(station.serialPorts, (QStringList{"COM1", "COM3", adapter}));
    ASSERT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), adapter);

    auto waitForMessage = [this] {
        for (int i = 0; i < 30 && messages.shown.empty(); ++i)
            QTest::qWait(100);
    };
    messages.shown.clear();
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
