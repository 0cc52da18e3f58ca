#pragma once

#include <gst/gst.h>

#include <QString>

inline constexpr int kThumbnailWidth = 240;
inline constexpr int kThumbnailHeight = 180;

// Scales the picture of sample to 240 x 180, puts the station's badge in its
// top-right corner and writes it as a JPEG file. False when the picture
// cannot be had or written.
bool WriteThumbnail(GstSample *sample, const QString &jpegPath);
