/*
 * A dialog that counts down once a second. When the count reaches zero it runs the power-off
 * callback and closes as accepted. Cancelling rejects the dialog, which stops the timer, so the
 * callback never runs. RequestSystemPowerOff asks logind over the system D-Bus and falls back to
 * running systemctl.
 */
#include "quietus/PowerOffCountdown.h"

#include "controls/AccessibleNames.h"
#include "i18n/LanguageTexts.h"
#include "i18n/Multilanguage.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PowerOffCountdown::PowerOffCountdown(int seconds, std::function<void()> powerOff, const QString &programDir, QWidget *parent)
    : QDialog(parent), secondsLeft_(seconds), powerOff_(std::move(powerOff))
{
    setObjectName(QStringLiteral("PowerOffCountdown"));
    setWindowTitle(QStringLiteral("定时关机"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("LabelCountdown"));
    QFont big = message_->font();
    big.setPointSize(big.pointSize() + 6);
    message_->setFont(big);
    layout->addWidget(message_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setText(QStringLiteral("取消关机"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &PowerOffCountdown::tick);
    // The timer stops on reject, so no tick after a cancel can reach the power-off.
    connect(this, &QDialog::rejected, timer_, &QTimer::stop);
    timer_->start();
    AttachMultilanguage(this, programDir);
    showLeft();
    NameControlsForAccessibility(this);
}

void PowerOffCountdown::showLeft()
{
    message_->setText(LanguageText("PowerOffCountdown").arg(secondsLeft_));
}

void PowerOffCountdown::tick()
{
    // The decrement comes first: with seconds = 3 the ticks show 2 and then 1, and the third tick
    // powers off, three seconds after the start. With seconds = 1 the first tick powers off.
    if (--secondsLeft_ > 0) {
        showLeft();
        return;
    }
    timer_->stop();
    powerOff_();
    // Accepted is what makes quietus exit with 0.
    accept();
}

bool RequestSystemPowerOff()
{
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (login.isValid()) {
        // The false argument is logind's interactive flag, so no authorisation prompt is asked
        // for.
        const QDBusMessage reply = login.call(QStringLiteral("PowerOff"), false);
        // An error reply, or a bus without logind, falls through to systemctl.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // Only exit code 0 counts as accepted; a systemctl that cannot be started gives a negative
    // code.
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}) == 0;
}
