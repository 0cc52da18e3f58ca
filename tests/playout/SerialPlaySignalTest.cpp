/*
 * Tests SerialPlaySignal, which raises and drops the RTS line on two fake serial ports to show
 * whether a channel is sending. The fixture builds the signal over two FakeSerialPort objects, the
 * enabled flag, the channel count and a callback that reads the channel table. Each test arranges
 * the channels and then calls the signal's methods in order: openSerialPorts, armSend followed by
 * applyArmedSend, reopenSerialPorts, watchPorts or closeSerialPorts. It then compares the text
 * logs the fakes record. Discovery goes through the first port only, and each channel's assigned
 * port is opened after it.
 */
#include "playout/SerialPlaySignal.h"
#include "support/FakeSerialPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class SerialPlaySignalTest : public ::testing::Test {
protected:
    SerialPlaySignal make()
    {
        // The callback also checks that the signal only asks about channels below channelCount.
        // channels.at throws if the table is shorter than the index.
        return SerialPlaySignal(port1, port2, enabled, channelCount, [this](int channel) {
            EXPECT_GE(channel, 0);
            EXPECT_LT(channel, channelCount) << "asked about a channel the station does not have";
            return channels.at(channel);
        });
    }

    // What discovery leaves in the first port's log with ports 1 and 3 usable.
    static Log discoveryLog()
    {
        // Discovery tries COM1 to COM12 on the first port. A failed open is logged with " failed",
        // and a successful one is closed again at once. With ports 1 and 3 usable this gives 12
        // open entries and 2 close entries, 14 lines in all.
        Log log;
        for (int number = 1; number <= 12; ++number) {
            const bool usable = number == 1 || number == 3;
            log.push_back("open COM" + std::to_string(number) + (usable ? "" : " failed"));
            if (usable)
                log.push_back("close");
        }
        return log;
    }

    // The list names the COM numbers the fake lets open, matching the usable ports that
    // discoveryLog expects.
    FakeSerialPort port1{{1, 3}};
    FakeSerialPort port2{{1, 3}};
    // Each view pairs the channel's index into portNames with its sendPending level. The index -1
    // leaves the channel without a port.
    std::vector<SerialChannelView> channels{{-1, false}, {-1, false}};
    int channelCount = 2;
    bool enabled = true;
};

TEST_F(SerialPlaySignalTest, SwitchedOffTouchesNoPort)
{
    // With the signal switched off, no call may reach a port, not even discovery, so both logs
    // must stay empty.
    enabled = false;
    channels = {{0, true}, {1, true}};
    SerialPlaySignal signal = make();

    signal.openSerialPorts();
    signal.armSend(0);
    signal.applyArmedSend();
    signal.armSend(1);
    signal.applyArmedSend();
    signal.reopenSerialPorts();
    signal.closeSerialPorts();

    EXPECT_TRUE(signal.portNames().isEmpty());
    EXPECT_EQ(port1.log, Log{});
    EXPECT_EQ(port2.log, Log{});
}

TEST_F(SerialPlaySignalTest, DiscoveryListsUsablePortsAndOpensEachChannelsPortWithLineDropped)
{
    // Channel 0 points at index 1 (COM3) and channel 1 at index 0 (COM1). This crossing shows that
    // a port follows its channel's index and not its own order.
    channels = {{1, false}, {0, false}};
    SerialPlaySignal signal = make();

    signal.openSerialPorts();

    EXPECT_EQ(signal.portNames(), (QStringList{"COM1", "COM3"}));
    Log expected1 = discoveryLog();
    // After discovery the first port is closed, opened on its channel's name, and its line is
    // dropped, so a channel starts off the air.
    expected1.insert(expected1.end(), {"close", "open COM3", "rts off"});
    EXPECT_EQ(port1.log, expected1);
    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), "COM3");
    EXPECT_EQ(port2.log, (Log{"close", "open COM1", "rts off"}));
    EXPECT_EQ(port2.portName(), "COM1");
}

TEST_F(SerialPlaySignalTest, PortPositionNamingNoEntryLeavesPortClosed)
{
    // Index -1 is below the list, and 2 and 7 lie past the two discovered names. In each case
    // neither port is assigned, and the only write after discovery is a single "rts off" on the
    // first port.
    for (const int position : {-1, 2, 7}) {
        SCOPED_TRACE(position);
        port1 = FakeSerialPort{{1, 3}};
        port2 = FakeSerialPort{{1, 3}};
        channels = {{position, false}, {position, false}};
        SerialPlaySignal signal = make();

        signal.openSerialPorts();
        signal.armSend(0);
        signal.applyArmedSend();

        Log expected1 = discoveryLog();
        expected1.push_back("rts off");
        EXPECT_EQ(port1.log, expected1);
        EXPECT_FALSE(port1.isOpen());
        EXPECT_EQ(port2.log, Log{});
    }
}

TEST_F(SerialPlaySignalTest, SingleChannelNeverAssignsOrSignalsSecondPort)
{
    // With one channel, armSend(1) is out of range and must reach neither port. The callback's
    // EXPECT_LT would also fail if the signal asked about channel 1.
    channelCount = 1;
    channels = {{0, true}};
    SerialPlaySignal signal = make();

    signal.openSerialPorts();
    signal.reopenSerialPorts();
    signal.armSend(1);
    signal.applyArmedSend();

    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port2.log, Log{});
}

TEST_F(SerialPlaySignalTest, TickAppliesLevelOfLastArmedChannelAsItIsAtTheTick)
{
    struct Case {
        const char *name;
        std::vector<int> armed;
        bool pending0;  // channel 0's level when the tick comes
        bool pending1;
        Log port1;
        Log port2;
    };
    // Only the channel armed last is applied, and its level is read when applyArmedSend runs, not
    // when it was armed. For example, arming 0 and then 1 writes only port 2. Arming channel 0
    // twice with a level of false at the tick writes "rts off". Channel 2 has index -1, so nothing
    // is written.
    const Case cases[] = {
        {"channel 0 starts", {0}, true, false, {"rts on"}, {}},
        {"channel 1 starts", {1}, false, true, {}, {"rts on"}},
        {"channel 1 runs out", {1}, true, false, {}, {"rts off"}},
        {"channel 2 has no port", {2}, true, true, {}, {}},
        {"two channels within one period", {0, 1}, true, true, {}, {"rts on"}},
        {"started and ended within one period", {0, 0}, false, false, {"rts off"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        port1 = FakeSerialPort{{1, 3}};
        port2 = FakeSerialPort{{1, 3}};
        channels = {{0, false}, {1, false}, {-1, false}};
        channelCount = 3;
        SerialPlaySignal signal = make();
        signal.openSerialPorts();
        // The logs are cleared after opening so that only the tick's own writes are compared.
        port1.log.clear();
        port2.log.clear();

        for (const int channel : c.armed)
            signal.armSend(channel);
        channels[0].sendPending = c.pending0;
        channels[1].sendPending = c.pending1;
        signal.applyArmedSend();

        EXPECT_EQ(port1.log, c.port1);
        EXPECT_EQ(port2.log, c.port2);
    }
}

TEST_F(SerialPlaySignalTest, ReopenMovesPortsWithoutSettingTheLine)
{
    // Channel 1 starts with index -1, so the second port is never opened before the reopen. Its
    // log therefore holds only the reopen's entries.
    channels = {{1, true}, {-1, false}};
    SerialPlaySignal signal = make();
    signal.openSerialPorts();
    signal.armSend(0);
    signal.applyArmedSend();
    port1.log.clear();

    channels = {{0, true}, {1, false}};
    signal.reopenSerialPorts();

    // The reopen reuses the names found by the first discovery. The fakes would log a second scan
    // if one were made.
    EXPECT_EQ(signal.portNames(), (QStringList{"COM1", "COM3"})) << "no second discovery";
    EXPECT_EQ(port1.log, (Log{"close", "open COM1"}));
    // The reopen writes no RTS entry. The line raised before the reopen is still reported high
    // afterwards.
    EXPECT_TRUE(port1.rtsRaised);
    EXPECT_EQ(port2.log, (Log{"close", "open COM3"}));
}

TEST_F(SerialPlaySignalTest, CloseClosesBothPorts)
{
    channels = {{0, false}, {1, false}};
    SerialPlaySignal signal = make();
    signal.openSerialPorts();

    signal.closeSerialPorts();

    EXPECT_FALSE(port1.isOpen());
    EXPECT_FALSE(port2.isOpen());
}

TEST_F(SerialPlaySignalTest, AdaptersFollowTheBuiltInLinesByTheirNames)
{
    const QString adapter = QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // The second list holds adapter names, which discovery places after the built-in lines.
    // Channel 0's index 1 therefore picks the adapter.
    port1 = FakeSerialPort{{3}, {adapter}};
    port2 = FakeSerialPort{{3}, {adapter}};
    channels = {{1, false}, {0, false}};
    SerialPlaySignal signal = make();

    signal.openSerialPorts();

    EXPECT_EQ(signal.portNames(), (QStringList{"COM3", adapter}));
    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.portName(), adapter);
    EXPECT_EQ(port2.portName(), "COM3");
}

// watchPorts reports a port once when its device vanishes, closing that port, and once when it
// returns, reopening it. On return the line is set to the level the channel has at that time.
// Ports that were closed through closeSerialPorts are no longer watched.
TEST_F(SerialPlaySignalTest, UnpluggedAdapterIsClosedAndOpenedAgainWithTheChannelsLevel)
{
    const QString adapter = QStringLiteral("ttyACM0");
    port1 = FakeSerialPort{{1}, {adapter}};
    port2 = FakeSerialPort{{1}, {adapter}};
    channels = {{1, true}, {0, false}};
    SerialPlaySignal signal = make();
    signal.openSerialPorts();
    signal.armSend(0);
    signal.applyArmedSend();
    ASSERT_TRUE(port1.isOpen());
    EXPECT_TRUE(signal.watchPorts().empty()) << "nothing changes while the devices are there";

    port1.setAdapters({});  // pulled out while on air
    std::vector<SerialPlaySignal::PortChange> changes = signal.watchPorts();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].portName, adapter);
    EXPECT_FALSE(changes[0].back);
    EXPECT_FALSE(port1.isOpen());
    EXPECT_TRUE(signal.watchPorts().empty()) << "reported once, not at every look";

    // The channel runs out of material meanwhile; the line level waits for the device.
    channels[0].sendPending = false;
    // The tick runs while the port is closed, so its level is kept and written only when the
    // device comes back. The later log shows "rts off" with no close before the open.
    signal.armSend(0);
    signal.applyArmedSend();
    port1.log.clear();
    port1.setAdapters({adapter});
    changes = signal.watchPorts();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].back);
    EXPECT_TRUE(port1.isOpen());
    EXPECT_EQ(port1.log, (Log{"open ttyACM0", "rts off"}));
    EXPECT_TRUE(signal.watchPorts().empty());
    EXPECT_TRUE(port2.isOpen()) << "the other channel's port is not touched";

    signal.closeSerialPorts();
    port1.setAdapters({});
    EXPECT_TRUE(signal.watchPorts().empty()) << "closed ports are not looked after";
}

}  // namespace
