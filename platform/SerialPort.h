#pragma once

#include <QString>
#include <QStringList>

// One serial port used only for its RTS line: no data is read or written and
// the line settings are left as the system has them.
//
// Ports are named as the system's port list names them ("COM3" for the third
// built-in line, an adapter by its stable name); portNames() lists them.
//
// The RTS level is a property of the object, like the port name: setRts()
// remembers the level even while the port is closed, and open() applies the
// remembered level to the device it opens. A port closed and opened again
// therefore comes back with the line where it was.
//
// Failures are return values; nothing here throws.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // The ports this system may have, in the order they are tried: the
    // built-in lines COM1 to COM12, then the adapters plugged in now.
    virtual QStringList portNames() const = 0;
    // Opens the named port; an open port is closed first. The name is kept
    // whether or not the open succeeds.
    virtual bool open(const QString &portName) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // False once the device of the open port has gone (an adapter pulled out);
    // the port stays open until closed.
    virtual bool deviceAlive() const = 0;
    // True when the level reached an open device.
    virtual bool setRts(bool raised) = 0;
    // The second line (DTR), held like RTS once it has been set; a port that
    // cannot drive it says false.
    virtual bool setDtr(bool raised)
    {
        (void)raised;
        return false;
    }
    // The name last given to open(), empty before the first.
    virtual QString portName() const = 0;
};
