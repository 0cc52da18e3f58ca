/*
 * Converts zero-terminated GBK to a QString with iconv. Each byte iconv rejects is replaced by
 * U+FFFD, and conversion goes on from the next byte. Without a GBK converter the bytes are read as
 * Latin-1.
 */
#include "GbkDecode.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace tessimo {

QString decodeGbk(const char *bytes)
{
    if (!bytes)
        return {};
    size_t inLeft = std::strlen(bytes);
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes, qsizetype(inLeft));

    // No GBK byte yields more than three bytes of UTF-8, U+FFFD included.
    std::string out(inLeft * 3, '\0');
    // iconv takes a non-const pointer, but it only advances it and does not write through it.
    char *in = const_cast<char *>(bytes);
    char *outPos = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPos, &outLeft) != size_t(-1))
            break;
        // E2BIG or any other error ends the loop and keeps what was converted so far.
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Example: "ab" followed by a truncated last character converts "ab", stops with EINVAL,
        // and writes one U+FFFD for the byte it could not finish.
        std::memcpy(outPos, "\xEF\xBF\xBD", 3);
        outPos += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    // size minus outLeft is the number of bytes written.
    return QString::fromUtf8(out.data(), qsizetype(out.size() - outLeft));
}

} // namespace tessimo
