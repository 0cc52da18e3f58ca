#pragma once

#include <QString>

namespace tessimo {

// Height in pixels of the laid-out text in the given family at pointSize
// points on a 96 dots-per-inch raster. Needs a QGuiApplication.
int textHeight(const QString &text, const QString &family, int pointSize);

} // namespace tessimo
