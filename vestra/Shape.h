#pragma once

#include <QImage>
#include <QRegion>

namespace vestra {

// The pixels of the picture that cover what lies behind the window: alpha at
// or above the threshold and, when a transparent colour is given, a colour
// other than it. The region is built in bands, as the window system takes it.
QRegion opaqueShape(const QImage &picture, int alphaThreshold = 128);
QRegion shapeWithout(const QImage &picture, QRgb transparentColour);

// The colour the picture leaves out: its bottom-left pixel.
QRgb transparentColourOf(const QImage &picture);

}  // namespace vestra
