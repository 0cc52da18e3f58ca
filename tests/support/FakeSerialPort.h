#pragma once

#include "platform/SerialPort.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// A serial port whose usable numbers the test chooses. Every call is logged as
// "open 3", "open 4 failed", "close", "rts on" or "rts off".
class FakeSerialPort final : public SerialPort {
public:
    explicit FakeSerialPort(std::set<int> usable = {}) : usable_(std::move(usable)) {}

    bool open(int portNumber) override
    {
        open_ = false;
        number_ = portNumber;
        open_ = usable_.contains(portNumber);
        log.push_back("open " + std::to_string(portNumber) + (open_ ? "" : " failed"));
        return open_;
    }
    void close() override
    {
        open_ = false;
        log.push_back("close");
    }
    bool isOpen() const override { return open_; }
    bool setRts(bool raised) override
    {
        rtsRaised = raised;
        log.push_back(raised ? "rts on" : "rts off");
        return open_;
    }
    int portNumber() const override { return number_; }
    // A device that comes or goes while the station runs.
    void setUsable(std::set<int> usable) { usable_ = std::move(usable); }

    std::vector<std::string> log;
    bool rtsRaised = false;

private:
    std::set<int> usable_;
    bool open_ = false;
    int number_ = 0;
};
