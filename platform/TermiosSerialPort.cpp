#include "platform/TermiosSerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kBuiltInLines = 12;
const QStringList kAdapterPatterns{QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};

// "COM3" gives 3; anything else 0.
int builtInLine(const QString &portName)
{
    if (!portName.startsWith(QLatin1String("COM")))
        return 0;
    bool ok = false;
    const int number = portName.mid(3).toInt(&ok);
    return ok && number >= 1 && portName == QStringLiteral("COM%1").arg(number) ? number : 0;
}

// A port name is one file name: nothing that leads out of the device folders.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool isAdapterDevice(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("ttyUSB")) || fileName.startsWith(QLatin1String("ttyACM"));
}

}  // namespace

TermiosSerialPort::TermiosSerialPort(SerialDeviceFolders folders) : folders_(std::move(folders)) {}

TermiosSerialPort::~TermiosSerialPort()
{
    close();
}

QStringList TermiosSerialPort::portNames() const
{
    QStringList names;
    for (int number = 1; number <= kBuiltInLines; ++number)
        names << QStringLiteral("COM%1").arg(number);

    // The adapters, each by its stable link where one leads to it.
    const QDir devices(folders_.devices);
    const QDir stable(folders_.stableNames);
    QStringList adapters;
    for (const QString &device : devices.entryList(kAdapterPatterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString devicePath = QFileInfo(devices.filePath(device)).canonicalFilePath();
        QString name = device;
        for (const QString &link : stable.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (devicePath.isEmpty())
                break;
            if (QFileInfo(stable.filePath(link)).canonicalFilePath() == devicePath) {
                name = link;
                break;
            }
        }
        adapters << name;
    }
    std::sort(adapters.begin(), adapters.end());
    return names + adapters;
}

QString TermiosSerialPort::devicePath(const QString &portName) const
{
    if (const int line = builtInLine(portName); line > 0)
        return QDir(folders_.devices).filePath(QStringLiteral("ttyS%1").arg(line - 1));
    if (!plainFileName(portName))
        return QString();
    if (isAdapterDevice(portName))
        return QDir(folders_.devices).filePath(portName);
    return QDir(folders_.stableNames).filePath(portName);
}

bool TermiosSerialPort::open(const QString &portName)
{
    close();
    portName_ = portName;
    const QString device = devicePath(portName);
    if (device.isEmpty())
        return false;

    const QByteArray path = QFile::encodeName(device);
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
    openedPath_ = device;

    // Opening a terminal raises RTS (and DTR) on its own; put back the levels this object holds.
    applyRts();
    if (dtrLevel_ >= 0)
        setDtr(dtrLevel_ == 1);
    return true;
}

void TermiosSerialPort::close()
{
    if (fd_ < 0)
        return;
    ::close(fd_);  // not retried on EINTR: the descriptor is gone either way
    fd_ = -1;
    openedPath_.clear();
}

// An unplugged adapter takes its device file (and its stable link) with it and
// hangs up the terminal that was open on it.
bool TermiosSerialPort::deviceAlive() const
{
    if (fd_ < 0)
        return false;
    if (!QFileInfo::exists(openedPath_))
        return false;
    pollfd watched{fd_, 0, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return !(ready > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL)));
}

bool TermiosSerialPort::setRts(bool raised)
{
    rtsRaised_ = raised;
    return isOpen() && applyRts();
}

bool TermiosSerialPort::setDtr(bool raised)
{
    dtrLevel_ = raised ? 1 : 0;
    int bits = TIOCM_DTR;
    return isOpen() && ::ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool TermiosSerialPort::applyRts() const
{
    int bits = TIOCM_RTS;
    return ::ioctl(fd_, rtsRaised_ ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}
