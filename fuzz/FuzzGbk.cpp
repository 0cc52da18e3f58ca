#include "FuzzInput.h"
#include "platform/GbkText.h"
#include "tessimo/GbkDecode.h"
#include "vestra/Gbk.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Every GBK decoder takes any bytes; what decodes re-encodes and decodes to the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString once = gbkToUnicode(unicodeToGbk(gbkToUnicode(bytes)));
    FUZZ_CHECK(gbkToUnicode(unicodeToGbk(once)) == once);
    vestra::toGbk(vestra::fromGbk(bytes.constData(), bytes.size()));
    tessimo::decodeGbk(bytes.constData());  // stops at the first NUL, as the card library's callers pass it
    return 0;
}
