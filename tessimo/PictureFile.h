#pragma once

#include <QImage>

namespace tessimo {

// Reads the picture named by zero-terminated GBK bytes into image. Returns
// TESSIMO_OK or the error code that says why it could not.
int loadPicture(const char *gbkPath, QImage &image);

} // namespace tessimo
