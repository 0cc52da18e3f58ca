#include "platform/TermiosSerialPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The controlling side of a pseudo-terminal; its other side is a terminal
// device the port can open like a serial line.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            if (const char *name = ::ptsname(master_))
                devicePath_ = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const QString &devicePath() const { return devicePath_; }

private:
    int master_ = -1;
    QString devicePath_;
};

TEST(TermiosSerialPortTest, PortNumbersNameSystemDevicesUnlessOverridden)
{
    const TermiosSerialPort port({{2, "/dev/ttyUSB0"}});

    EXPECT_EQ(port.devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(port.devicePath(2), "/dev/ttyUSB0");
    EXPECT_EQ(port.devicePath(12), "/dev/ttyS11");
}

TEST(TermiosSerialPortTest, OpensTerminalDeviceAndDrivesRtsWithoutFailing)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.devicePath().isEmpty()) << "no pseudo-terminal available";
    TermiosSerialPort port({{5, pty.devicePath()}});

    ASSERT_TRUE(port.open(5));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 5);
    // A pseudo-terminal has no modem lines; the result may be false, the call must be harmless.
    port.setRts(true);
    port.setRts(false);

    ASSERT_TRUE(port.open(5)) << "an open port is closed before opening again";
    port.close();
    EXPECT_FALSE(port.isOpen());
    port.close();
    EXPECT_FALSE(port.setRts(true)) << "nothing to drive while closed";
}

TEST(TermiosSerialPortTest, MissingOrNonTerminalDevicesFailToOpen)
{
    TermiosSerialPort port({{3, "/nonexistent/ttyX"}, {4, "/dev/null"}});

    for (const int number : {3, 4, 0, -1}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(port.open(number));
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.portNumber(), number);
    }
}

}  // namespace
