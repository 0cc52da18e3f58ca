#pragma once

#include <QString>

// Starts the power-off countdown at the planned second. The station expects
// nothing back from it.
class PowerOffStarter {
public:
    virtual ~PowerOffStarter() = default;
    virtual void start() = 0;
};

// Starts the program's own "quietus" with the single argument "30", without a
// shell, in the program directory.
class QuietusStarter final : public PowerOffStarter {
public:
    QuietusStarter(QString program, QString workingDir)
        : program_(std::move(program)), workingDir_(std::move(workingDir))
    {
    }
    void start() override;

private:
    QString program_;
    QString workingDir_;
};
