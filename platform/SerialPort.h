#pragma once

// One serial port used only for its RTS line: no data is read or written and
// the line settings are left as the system has them.
//
// The RTS level is a property of the object, like the port number: setRts()
// remembers the level even while the port is closed, and open() applies the
// remembered level to the device it opens. A port closed and opened again
// therefore comes back with the line where it was.
//
// Failures are return values; nothing here throws.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens port "COM<portNumber>"; an open port is closed first. The number is
    // kept whether or not the open succeeds.
    virtual bool open(int portNumber) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True when the level reached an open device.
    virtual bool setRts(bool raised) = 0;
    // The number last given to open(), 0 before the first.
    virtual int portNumber() const = 0;
};
