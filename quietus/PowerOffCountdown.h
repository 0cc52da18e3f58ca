#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

// A window that counts down to the planned power-off; the operator can cancel.
// When the count reaches zero it runs the power-off request it was given.
class PowerOffCountdown : public QDialog {
    Q_OBJECT
public:
    PowerOffCountdown(int seconds, std::function<void()> powerOff, QWidget *parent = nullptr);
    int secondsLeft() const { return secondsLeft_; }

private:
    void tick();
    void showLeft();

    int secondsLeft_;
    std::function<void()> powerOff_;
    QLabel *message_ = nullptr;
    QTimer *timer_ = nullptr;
};

// Asks the system to power off: logind over the system bus, else systemctl.
// True when the request was accepted.
bool RequestSystemPowerOff();
