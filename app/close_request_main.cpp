// ravelle-close: asks the running station to close, without the operator's question.
#include "data/StationStartup.h"
#include "platform/CloseRequest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const StationPaths paths = StationPathsFromEnvironment(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    if (!SendCloseRequest(paths.systemDir)) {
        std::fputs("ravelle-close: no station is running\n", stderr);
        return 1;
    }
    return 0;
}
