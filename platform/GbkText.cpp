/*
 * Converts between GBK bytes and QString through iconv, with UTF-8 in between, and replaces what
 * cannot convert instead of stopping. Decoding puts U+FFFD in place of each rejected byte;
 * encoding puts '?' in place of each rejected UTF-8 sequence. Converter owns one iconv descriptor
 * and drains input in 4 KB chunks. The two public conversions call it in a loop and skip past each
 * stop. FirstCharacterOutsideGbk runs text through both conversions, and CharacterForMessage
 * formats the character it finds.
 */
#include "platform/GbkText.h"

#include <QStringList>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // iconv_open returns (iconv_t)-1 on failure; the destructor closes only a descriptor that
    // passed this test.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts everything it can; stops at a byte sequence it cannot convert
    // (or at the end) and reports errno of the stop, 0 when all input was used.
    int run(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[4096];
        while (inLeft > 0) {
            char *inPtr = const_cast<char *>(in);
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            // E2BIG only means the 4096-byte buffer filled, so its output is appended and the loop
            // goes on. Any other error stops the run, with in left at the byte iconv could not
            // take.
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = rc == static_cast<size_t>(-1) ? errno : 0;
            in = inPtr;
            out.append(buffer, outPtr - buffer);
            if (error != 0 && error != E2BIG)
                return error;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence starting with lead, at least 1.
size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QString gbkToUnicode(const QByteArray &bytes)
{
    Converter converter("UTF-8", "GBK");
    // Without a GBK converter, each byte becomes one Latin-1 character.
    if (!converter.valid())
        return QString::fromLatin1(bytes);

    QByteArray utf8;
    // A two-byte GBK character becomes at most three UTF-8 bytes, hence one and a half times the
    // input.
    utf8.reserve(bytes.size() * 3 / 2);
    const char *in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    // The loop ends once run reports 0 or no input is left. Every other stop costs exactly one
    // input byte and one replacement character.
    while (converter.run(in, inLeft, utf8) != 0 && inLeft > 0) {
        utf8.append("\xEF\xBF\xBD");  // U+FFFD, then carry on after the bad byte
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8);
}

QByteArray unicodeToGbk(const QString &text)
{
    Converter converter("GBK", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    if (!converter.valid())
        return text.toLatin1();

    QByteArray gbk;
    gbk.reserve(utf8.size());
    const char *in = utf8.constData();
    size_t inLeft = static_cast<size_t>(utf8.size());
    // The whole UTF-8 sequence of the failing character is skipped, with its length taken from the
    // lead byte and capped by what is left, so one character outside GBK gives one '?'.
    while (converter.run(in, inLeft, gbk) != 0 && inLeft > 0) {
        gbk.append('?');
        const size_t skip = std::min(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    return gbk;
}

QString FirstCharacterOutsideGbk(const QString &text)
{
    // A round trip of the whole text settles the common case at once; only a text that changes is
    // searched character by character.
    if (gbkToUnicode(unicodeToGbk(text)) == text)
        return QString();
    for (qsizetype i = 0; i < text.size();) {
        // A complete surrogate pair is tested as one character, so an emoji comes back whole; a
        // lone surrogate is tested on its own.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (gbkToUnicode(unicodeToGbk(character)) != character)
            return character;
        i += length;
    }
    return QString();
}

QString CharacterForMessage(const QString &character)
{
    QStringList codes;
    // Each code point gets at least four upper-case hex digits: ñ gives U+00F1, and U+1F600 keeps
    // all five.
    for (const auto point : character.toUcs4())
        codes << QStringLiteral("U+") + QString::number(point, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("%1 (%2)").arg(character, codes.join(QLatin1Char(' ')));
}
