/*
 * Tests TermiosSerialPort on real folders inside a temporary folder: a device folder and a folder
 * of stable-name links. Pseudo-terminals stand in for serial devices. The tests cover how names
 * are listed and mapped to paths, and opening, closing and setting RTS on a terminal. They also
 * check how liveness is reported after the far side hangs up or the stable link disappears.
 */
#include "platform/TermiosSerialPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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
        // On any failure along posix_openpt, grantpt, unlockpt or ptsname, devicePath stays empty,
        // so tests check it before using it.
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
    // The destructor closes the master descriptor, so copying is forbidden; a copy would close it
    // twice.
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const QString &devicePath() const { return devicePath_; }

private:
    int master_ = -1;
    QString devicePath_;
};

// A device folder and a stable-name folder in a temporary folder, filled by the test.
struct FakeDevFolders {
    QTemporaryDir root;
    // root is declared first, so it already exists when its paths are used here.
    SerialDeviceFolders folders{root.filePath("dev"), root.filePath("dev/serial/by-id")};

    // mkpath creates the stable-name folder and, as its parent, the device folder too.
    FakeDevFolders() { QDir().mkpath(folders.stableNames); }
    void addFile(const QString &name) { QFile(QDir(folders.devices).filePath(name)).open(QIODevice::WriteOnly); }
    bool link(const QString &folder, const QString &name, const QString &target)
    {
        const QString path = QDir(folder).filePath(name);
        // Any old entry is removed first, because QFile::link does not overwrite an existing file.
        QFile::remove(path);
        return QFile::link(target, path);
    }
};

QStringList builtInLines()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("COM%1").arg(i);
    return names;
}

TEST(TermiosSerialPortTest, ListsBuiltInLinesThenAdaptersByTheirStableNames)
{
    FakeDevFolders dev;
    // ttyS0 and ttyS1 are not listed by their own names, and tty0 and ttyAMA0 are not listed at
    // all. ttyUSB1 appears only under its stable link, and the link to the missing ttyUSB7 is
    // dropped. The remaining adapters come out sorted.
    for (const char *name : {"ttyS0", "ttyS1", "tty0", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttyAMA0"})
        dev.addFile(name);
    ASSERT_TRUE(dev.link(dev.folders.stableNames, "usb-FTDI_FT232R_A50285BI-if00-port0", "../../ttyUSB1"));
    ASSERT_TRUE(dev.link(dev.folders.stableNames, "usb-Gone_Adapter-if00", "../../ttyUSB7"));  // a stale link
    const TermiosSerialPort port(dev.folders);

    const QStringList adapters{"ttyACM0", "ttyUSB0", "usb-FTDI_FT232R_A50285BI-if00-port0"};
    EXPECT_EQ(port.portNames(), builtInLines() + adapters);
    // When neither folder exists, only the twelve built-in names are listed.
    EXPECT_EQ(TermiosSerialPort(SerialDeviceFolders{dev.root.filePath("none"), dev.root.filePath("none")}).portNames(),
              builtInLines());

    const QString devices = dev.folders.devices + "/";
    const QString stable = dev.folders.stableNames + "/";
    // COMn maps to ttyS(n-1), so COM12 maps to ttyS11 even though that file was never made. A
    // stable name maps into the link folder. Names with "..", names that lead up and out of their
    // folder, and the empty name all map to an empty path.
    const std::pair<const char *, QString> paths[] = {
        {"COM1", devices + "ttyS0"},
        {"COM12", devices + "ttyS11"},
        {"ttyUSB0", devices + "ttyUSB0"},
        {"usb-FTDI_FT232R_A50285BI-if00-port0", stable + "usb-FTDI_FT232R_A50285BI-if00-port0"},
        {"../../etc/passwd", QString()},
        {"ttyUSB0/..", QString()},
        {"..", QString()},
        {"", QString()},
    };
    for (const auto &[name, path] : paths)
        EXPECT_EQ(port.devicePath(name), path) << name;
}

TEST(TermiosSerialPortTest, OpensTerminalDeviceAndDrivesRtsWithoutFailing)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.devicePath().isEmpty()) << "no pseudo-terminal available";
    FakeDevFolders dev;
    // ttyS4 stands for COM5 and links to the pseudo-terminal.
    ASSERT_TRUE(dev.link(dev.folders.devices, "ttyS4", pty.devicePath()));
    TermiosSerialPort port(dev.folders);

    ASSERT_TRUE(port.open("COM5"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.deviceAlive());
    EXPECT_EQ(port.portName(), "COM5");
    // A pseudo-terminal has no modem lines; the result may be false, the call must be harmless.
    port.setRts(true);
    port.setRts(false);

    // Opening an open port succeeds, because open closes it first.
    ASSERT_TRUE(port.open("COM5")) << "an open port is closed before opening again";
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.deviceAlive());
    // A second close does nothing, and setRts reports false while the port is closed.
    port.close();
    EXPECT_FALSE(port.setRts(true)) << "nothing to drive while closed";
}

TEST(TermiosSerialPortTest, AnAdapterPulledOutIsNoLongerAliveAndOpensAgainWhenBack)
{
    const QString name = "usb-Prolific_PL2303-if00-port0";
    FakeDevFolders dev;
    TermiosSerialPort port(dev.folders);
    {
        auto pty = std::make_unique<PseudoTerminal>();
        ASSERT_FALSE(pty->devicePath().isEmpty()) << "no pseudo-terminal available";
        ASSERT_TRUE(dev.link(dev.folders.stableNames, name, pty->devicePath()));
        ASSERT_TRUE(port.open(name));
        EXPECT_TRUE(port.deviceAlive());
        // Destroying the master side hangs up the terminal. deviceAlive then turns false, but the
        // port stays open until the caller closes it.
        pty.reset();  // the far side hangs up, as a pulled adapter does
        EXPECT_FALSE(port.deviceAlive());
        EXPECT_TRUE(port.isOpen()) << "closing is the caller's decision";
    }
    {
        PseudoTerminal pty;
        ASSERT_TRUE(dev.link(dev.folders.stableNames, name, pty.devicePath()));
        ASSERT_TRUE(port.open(name));
        EXPECT_TRUE(port.deviceAlive());
        // Removing the stable link alone is enough for deviceAlive to turn false and for a new
        // open to fail.
        QFile::remove(QDir(dev.folders.stableNames).filePath(name));  // its link goes with the device
        EXPECT_FALSE(port.deviceAlive());
        EXPECT_FALSE(port.open(name)) << "not there any more";
    }
}

TEST(TermiosSerialPortTest, MissingOrNonTerminalDevicesFailToOpen)
{
    FakeDevFolders dev;
    // One link points at nothing and the other at a device that is not a terminal. Both fail to
    // open.
    ASSERT_TRUE(dev.link(dev.folders.devices, "ttyUSB3", "/nonexistent/ttyX"));
    ASSERT_TRUE(dev.link(dev.folders.devices, "ttyUSB4", "/dev/null"));
    TermiosSerialPort port(dev.folders);

    // COM0 and COM13 fall outside 1 to 12, and the other names are malformed. After each failed
    // open, portName still holds the requested name.
    for (const char *name : {"ttyUSB3", "ttyUSB4", "COM0", "COM13", "COMx", "", "../ttyUSB4"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(port.open(name));
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.portName(), name);
    }
}

}  // namespace
