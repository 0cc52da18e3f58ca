#pragma once

#include "platform/SerialPort.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// A serial port whose usable built-in lines (by number) and plugged-in
// adapters (by name) the test chooses. Every call is logged as "open COM3",
// "open COM4 failed", "close", "rts on" or "rts off".
class FakeSerialPort final : public SerialPort {
public:
    explicit FakeSerialPort(std::set<int> usable = {}, QStringList adapters = {})
        : usable_(std::move(usable)), adapters_(std::move(adapters))
    {
    }

    QStringList portNames() const override
    {
        QStringList names;
        for (int number = 1; number <= 12; ++number)
            names << QStringLiteral("COM%1").arg(number);
        return names + adapters_;
    }
    bool open(const QString &portName) override
    {
        name_ = portName;
        open_ = usable(portName);
        log.push_back("open " + portName.toStdString() + (open_ ? "" : " failed"));
        return open_;
    }
    void close() override
    {
        open_ = false;
        log.push_back("close");
    }
    bool isOpen() const override { return open_; }
    bool deviceAlive() const override { return open_ && usable(name_); }
    bool setRts(bool raised) override
    {
        rtsRaised = raised;
        log.push_back(raised ? "rts on" : "rts off");
        return open_;
    }
    bool setDtr(bool raised) override
    {
        dtrRaised = raised;
        log.push_back(raised ? "dtr on" : "dtr off");
        return open_;
    }
    QString portName() const override { return name_; }
    // Devices that come or go while the station runs.
    void setUsable(std::set<int> usable) { usable_ = std::move(usable); }
    void setAdapters(QStringList adapters) { adapters_ = std::move(adapters); }

    std::vector<std::string> log;
    bool rtsRaised = false;
    bool dtrRaised = false;

private:
    bool usable(const QString &portName) const
    {
        for (const int number : usable_) {
            if (portName == QStringLiteral("COM%1").arg(number))
                return true;
        }
        return adapters_.contains(portName);
    }

    std::set<int> usable_;
    QStringList adapters_;
    bool open_ = false;
    QString name_;
};
