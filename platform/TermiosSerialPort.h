#pragma once

#include "platform/SerialPort.h"

#include <QMap>
#include <QString>

// A serial port on a terminal device. Port "COMi" is /dev/ttyS(i-1) unless the
// override map names another device for i (a USB adapter, a pseudo-terminal).
// The device is opened for exclusive use and closed on destruction.
class TermiosSerialPort final : public SerialPort {
public:
    explicit TermiosSerialPort(QMap<int, QString> deviceOverrides = {});
    ~TermiosSerialPort() override;

    TermiosSerialPort(const TermiosSerialPort &) = delete;
    TermiosSerialPort &operator=(const TermiosSerialPort &) = delete;

    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool setRts(bool raised) override;
    int portNumber() const override { return portNumber_; }

    QString devicePath(int portNumber) const;

private:
    bool applyRts() const;

    QMap<int, QString> deviceOverrides_;
    int fd_ = -1;
    int portNumber_ = 0;
    bool rtsRaised_ = false;
};
