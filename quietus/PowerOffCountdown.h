#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

// A window that counts down to the planned power-off; the operator can cancel.
// When the count reaches zero it runs the power-off request it was given.
// Its texts are those of the station's current language, from the language
// files under programDir.
class PowerOffCountdown : public QDialog {
    Q_OBJECT
public:
    PowerOffCountdown(int seconds, std::function<void()> powerOff, const QString &programDir, QWidget *parent = nullptr);
    int secondsLeft() const { return secondsLeft_; }

private:
    void tick();
    void showLeft();

    int secondsLeft_;
    std::function<void()> powerOff_;
    QLabel *message_ = nullptr;  // LabelCountdown
    QTimer *timer_ = nullptr;
};

// Asks the system to power off: logind over the system bus, else systemctl.
// True when the request was accepted.
bool RequestSystemPowerOff();
