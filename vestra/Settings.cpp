/*
 * Finds the path of the configuration file.
 */
#include "Settings.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace vestra {

QString ownConfigPath()
{
    const QString configured = qEnvironmentVariable("VESTRA_INI");
    if (!configured.isEmpty())
        return configured;
    Dl_info info{};
    // dladdr on a function of this library finds the library's own file; when it fails, the empty
    // path means no configuration file.
    if (!dladdr(reinterpret_cast<void *>(&ownConfigPath), &info) || !info.dli_fname)
        return {};
    const QFileInfo library(QFile::decodeName(info.dli_fname));
    return library.absolutePath() + QLatin1Char('/') + library.completeBaseName() + QStringLiteral(".ini");
}

}  // namespace vestra
