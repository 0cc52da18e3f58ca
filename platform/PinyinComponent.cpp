/*
 * Loads the pinyin module at run time and asks its getbm export for the initial of one GBK
 * character; from those initials it builds upper-case abbreviations of text. ThePinyinComponent
 * makes one process-wide component on first use, and PinyinAbbreviation uses it by default. Until
 * getbm is resolved, initialOf returns nothing, so only ASCII words add to an abbreviation.
 */
#include "platform/PinyinComponent.h"

#include "platform/GbkText.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kBufferCapacity = 255;
constexpr int kInitialsMode = 3;

bool printableAscii(char16_t c)
{
    return c >= 33 && c <= 126;
}

}  // namespace

bool PinyinComponent::load(const QString &programDir)
{
    // Every load starts from a clean state, so a failed reload leaves nothing loaded.
    unload();
    const QString path = programDir + QStringLiteral("PinYin.so");
    if (!QFileInfo::exists(path))
        return false;
    library_.setFileName(path);
    if (!library_.load())
        return false;
    getbm_ = reinterpret_cast<Getbm>(library_.resolve("getbm"));
    // When getbm cannot be resolved the library is unloaded again, so loaded() being false also
    // means no library is held.
    if (!getbm_)
        library_.unload();
    return loaded();
}

void PinyinComponent::unload()
{
    if (library_.isLoaded())
        library_.unload();
    getbm_ = nullptr;
}

QByteArray PinyinComponent::initialOf(const QByteArray &gbkCharacter) const
{
    if (!getbm_ || gbkCharacter.isEmpty() || gbkCharacter.size() >= kBufferCapacity)
        return {};
    // getbm works on a length-prefixed buffer: byte 0 is the length, the character's bytes follow,
    // and the answer is read back from the same places. The input must leave room for that prefix,
    // hence its size must stay below 255.
    unsigned char buffer[kBufferCapacity] = {};
    buffer[0] = static_cast<unsigned char>(gbkCharacter.size());
    std::copy(gbkCharacter.begin(), gbkCharacter.end(), buffer + 1);
    if (getbm_(buffer, kBufferCapacity, kInitialsMode) < 0)
        return {};
    // The length getbm reports is capped at 254, so the copy never reads past the buffer.
    const int length = std::min<int>(buffer[0], kBufferCapacity - 1);
    return QByteArray(reinterpret_cast<const char *>(buffer + 1), length);
}

PinyinComponent &ThePinyinComponent()
{
    static PinyinComponent component;
    return component;
}

QString PinyinAbbreviation(const QString &text, const PinyinComponent &component)
{
    QString result;
    bool inAsciiWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only the first character of a printable ASCII run counts: "News" adds just N, and "1"
        // after a space adds 1.
        if (printableAscii(c)) {
            if (!inAsciiWord)
                result += QChar(c);
            inAsciiWord = true;
            continue;
        }
        inAsciiWord = false;
        // Spaces and control characters end an ASCII word and add nothing.
        if (c <= 32)
            continue;
        // One character, surrogate pairs included; characters GBK cannot hold give nothing.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        const QByteArray gbk = unicodeToGbk(character);
        // Only a two-byte GBK character with a high lead byte goes to getbm. A character outside
        // GBK encodes as a one-byte '?' and is dropped here.
        if (gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x80)
            result += QString::fromLatin1(component.initialOf(gbk));
    }
    return result.toUpper();
}
