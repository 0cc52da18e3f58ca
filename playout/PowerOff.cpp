/*
 * Starts the configured program detached with one fixed argument.
 */
#include "playout/PowerOff.h"

#include <QProcess>

void QuietusStarter::start()
{
    QProcess::startDetached(program_, {QStringLiteral("30")}, workingDir_);
}
