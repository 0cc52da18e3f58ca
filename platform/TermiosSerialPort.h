#pragma once

#include "platform/SerialPort.h"

#include <QString>

// Where the terminal devices of serial lines are found.
struct SerialDeviceFolders {
    QString devices = QStringLiteral("/dev");            // ttyS*, ttyUSB*, ttyACM*
    QString stableNames = QStringLiteral("/dev/serial/by-id");  // links to the adapters, by maker and serial number
};

// A serial port on a terminal device. Port "COMi" is the built-in line
// ttyS(i-1); a USB adapter (ttyUSB*, ttyACM*) is named by its link in the
// stable-name folder when it has one, which stays the same whichever ttyUSB
// number the adapter gets, and by its device name otherwise.
// The device is opened for exclusive use and closed on destruction.
class TermiosSerialPort final : public SerialPort {
public:
    explicit TermiosSerialPort(SerialDeviceFolders folders = {});
    ~TermiosSerialPort() override;

    TermiosSerialPort(const TermiosSerialPort &) = delete;
    TermiosSerialPort &operator=(const TermiosSerialPort &) = delete;

    QStringList portNames() const override;
    bool open(const QString &portName) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool deviceAlive() const override;
    bool setRts(bool raised) override;
    bool setDtr(bool raised) override;
    QString portName() const override { return portName_; }

    // The device file behind a port name; empty for a name this system does not give.
    QString devicePath(const QString &portName) const;

private:
    bool applyRts() const;

    SerialDeviceFolders folders_;
    int fd_ = -1;
    QString portName_;
    QString openedPath_;
    bool rtsRaised_ = false;
    int dtrLevel_ = -1;  // -1: never set, the line stays as opening left it
};
