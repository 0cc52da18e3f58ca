#include "FuzzInput.h"
#include "platform/GbkText.h"

#include <QByteArray>

// The one GBK decoder takes any bytes; text it decoded re-encodes and decodes to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString once = gbkToUnicode(unicodeToGbk(gbkToUnicode(bytes)));
    FUZZ_CHECK(gbkToUnicode(unicodeToGbk(once)) == once);
    return 0;
}
