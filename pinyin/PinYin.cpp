// getbm: the pinyin initial of one GBK character.
//
// buffer holds a length-prefixed string (one length byte, then the bytes) with
// one double-byte GBK character; it is rewritten in place with the
// character's abbreviation, again length-prefixed. Mode 3 asks for the
// initial letter, the only mode the station uses. A character without a
// Latin reading gives the empty string. Returns the length written, or -1
// when the arguments are unusable (the buffer is then left as it was).

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int kInitialsMode = 3;

std::mutex transliteratorLock;

// Han-Latin gives the most common reading with tone marks; Latin-ASCII folds them away.
icu::Transliterator *transliterator()
{
    static std::unique_ptr<icu::Transliterator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    return instance.get();
}

std::string initialOf(const char *gbk, int length)
{
    icu::UnicodeString text(gbk, length, "GBK");
    if (text.isBogus() || text.isEmpty())
        return {};
    {
        const std::lock_guard<std::mutex> hold(transliteratorLock);
        icu::Transliterator *t = transliterator();
        if (!t)
            return {};
        t->transliterate(text);
    }
    std::string latin;
    text.toUTF8String(latin);
    for (const char c : latin) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return std::string(1, c);
    }
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int getbm(unsigned char *buffer, int capacity, int mode)
{
    if (!buffer || capacity < 1 || capacity > 255 || buffer[0] == 0 || buffer[0] >= capacity || mode != kInitialsMode)
        return -1;
    const std::string initial = initialOf(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
    const int length = int(initial.size());
    if (length + 1 > capacity)
        return -1;
    buffer[0] = static_cast<unsigned char>(length);
    for (int i = 0; i < length; ++i)
        buffer[1 + i] = static_cast<unsigned char>(initial[std::size_t(i)]);
    return length;
}
