#pragma once

#include <QString>

namespace tessimo {

// Decodes zero-terminated GBK bytes; bytes that are not GBK become U+FFFD.
QString decodeGbk(const char *bytes);

} // namespace tessimo
