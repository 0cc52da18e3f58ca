// quietus: counts down the given number of seconds (default 30) in a window
// the operator can cancel, then asks the system to power off.
// The station starts it in the program directory, whose language files give
// its texts. RAVELLE_QUIETUS_DRY_RUN=1 prints the request instead of making it.
#include "quietus/PowerOffCountdown.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool ok = false;
    int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 30;
    if (!ok || seconds < 1 || seconds > 3600)
        seconds = 30;

    const bool dryRun = qEnvironmentVariableIsSet("RAVELLE_QUIETUS_DRY_RUN");
    PowerOffCountdown countdown(seconds, [dryRun] {
        if (dryRun) {
            std::puts("quietus: power-off requested");
            std::fflush(stdout);
        } else if (!RequestSystemPowerOff()) {
            std::fputs("quietus: the system refused to power off\n", stderr);
        }
    }, QDir::currentPath());
    countdown.show();
    countdown.exec();
    return countdown.result() == QDialog::Accepted ? 0 : 1;
}
