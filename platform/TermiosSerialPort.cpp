#include "platform/TermiosSerialPort.h"

#include <QFile>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

TermiosSerialPort::TermiosSerialPort(QMap<int, QString> deviceOverrides)
    : deviceOverrides_(std::move(deviceOverrides))
{
}

TermiosSerialPort::~TermiosSerialPort()
{
    close();
}

QString TermiosSerialPort::devicePath(int portNumber) const
{
    const auto it = deviceOverrides_.constFind(portNumber);
    if (it != deviceOverrides_.constEnd())
        return *it;
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

bool TermiosSerialPort::open(int portNumber)
{
    close();
    portNumber_ = portNumber;
    if (portNumber < 1)
        return false;

    const QByteArray path = QFile::encodeName(devicePath(portNumber));
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;

    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        ::close(fd);
        return false;
    }
    // Best effort: a second open of the same line, by us or another program, fails.
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;

    // Opening a terminal raises RTS on its own; put back the level this object holds.
    applyRts();
    return true;
}

void TermiosSerialPort::close()
{
    if (fd_ < 0)
        return;
    ::close(fd_);  // not retried on EINTR: the descriptor is gone either way
    fd_ = -1;
}

bool TermiosSerialPort::setRts(bool raised)
{
    rtsRaised_ = raised;
    return isOpen() && applyRts();
}

bool TermiosSerialPort::applyRts() const
{
    int bits = TIOCM_RTS;
    return ::ioctl(fd_, rtsRaised_ ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}
