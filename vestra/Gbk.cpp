/*
 * Converts between GBK bytes and QString through iconv, putting a replacement for each input unit
 * that cannot be converted and carrying on, so one bad character never loses the whole text.
 */
#include "Gbk.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace vestra {

namespace {

// Converts with iconv, putting `replacement` for every input unit the
// conversion cannot take (unitSize bytes each).
std::string convert(const char *to, const char *from, const char *bytes, std::size_t length, std::size_t unitSize,
                    std::string_view replacement)
{
    iconv_t cd = iconv_open(to, from);
    // If iconv cannot open this pair, the input bytes come back unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(bytes, length);
    // Sized at four bytes per input byte plus 8; if it still runs short, E2BIG ends the loop and
    // the text is cut there.
    std::string out(length * 4 + 8, '\0');
    char *in = const_cast<char *>(bytes);
    std::size_t inLeft = length;
    char *outPos = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPos, &outLeft) != std::size_t(-1))
            break;
        // EILSEQ (an invalid sequence) and EINVAL (a sequence cut off at the end) both get a
        // replacement; a lone GBK lead byte at the end, for example, is skipped one byte at a
        // time.
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < replacement.size())
            break;
        std::memcpy(outPos, replacement.data(), replacement.size());
        outPos += replacement.size();
        outLeft -= replacement.size();
        const std::size_t skip = std::min(unitSize, inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    // Trims the buffer to the bytes iconv and the replacements actually wrote.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

QString fromGbk(const char *bytes, qsizetype length)
{
    if (!bytes)
        return {};
    const std::size_t size = length < 0 ? std::strlen(bytes) : std::size_t(length);
    const std::string utf8 = convert("UTF-8", "GBK", bytes, size, 1, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QByteArray toGbk(const QString &text)
{
    const std::wstring wide = text.toStdWString();
    const std::string gbk = convert("GBK", "WCHAR_T", reinterpret_cast<const char *>(wide.data()),
                                    wide.size() * sizeof(wchar_t), sizeof(wchar_t), "?");
    return QByteArray(gbk.data(), qsizetype(gbk.size()));
}

}  // namespace vestra
