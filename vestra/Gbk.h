#pragma once

#include <QByteArray>
#include <QString>

namespace vestra {

// Text in the system code page (GBK). Bytes that are not GBK decode to
// U+FFFD; characters GBK lacks encode as '?'.
QString fromGbk(const char *bytes, qsizetype length = -1);
QByteArray toGbk(const QString &text);

}  // namespace vestra
