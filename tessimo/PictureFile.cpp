/*
 * Decodes the GBK path, checks that it names an existing regular file, then loads it. Each failing
 * step has its own code, so a directory gives NO_FILE, not IMAGE.
 */
#include "PictureFile.h"

#include "platform/GbkText.h"
#include "tessimo/Tessimo.h"

#include <QFileInfo>

namespace tessimo {

int loadPicture(const char *gbkPath, QImage &image)
{
    if (!gbkPath)
        return TESSIMO_ERROR_ARGUMENT;
    const QString path = gbkToUnicode(QByteArray(gbkPath));
    if (!QFileInfo(path).isFile())
        return TESSIMO_ERROR_NO_FILE;
    if (!image.load(path))
        return TESSIMO_ERROR_IMAGE;
    return TESSIMO_OK;
}

} // namespace tessimo
