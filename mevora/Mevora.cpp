/*
 * Offers a plain C interface over MediaInfoLib for one file at a time. OpenMediaInfo checks the
 * file, opens a library query and keeps it in the single shared current pointer. GetMediaInfo
 * answers a key through AnswerKey, handing it a reader that fetches library fields for the stream
 * index it was given. CloseMediaInfo drops the query. Names and values cross the interface as
 * UTF-8 while the library works in wide strings, so widen and narrow convert between the two.
 */
#include "mevora/Mevora.h"

#include "mevora/MevoraAnswers.h"

#include <MediaInfo/MediaInfo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

std::wstring widen(const std::string &utf8)
{
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes: below 0x80 none, below 0xE0 one,
        // below 0xF0 two, otherwise three.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte: 0xC3 with one extra byte keeps 0x03,
        // and a following 0xA9 adds its low six bits to make (3 << 6) | 0x29 = 0xE9.
        unsigned long code = extra == 0 ? lead : lead & (0x3F >> extra);
        // A sequence cut short by the end of the text decodes from the bytes that are there.
        for (int k = 1; k <= extra && i + std::size_t(k) < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        out += static_cast<wchar_t>(code);
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::string narrow(const std::wstring &text)
{
    std::string out;
    for (const wchar_t c : text) {
        const auto u = static_cast<unsigned long>(c);
        // Each value takes one to four UTF-8 bytes, chosen by its range, with six payload bits in
        // each continuation byte.
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

MediaInfoLib::stream_t streamKind(const std::string &name)
{
    if (name == "Video")
        return MediaInfoLib::Stream_Video;
    if (name == "Audio")
        return MediaInfoLib::Stream_Audio;
    return MediaInfoLib::Stream_General;
}

// The open query; one at a time, as the library's callers expect.
std::unique_ptr<MediaInfoLib::MediaInfo> current;

}  // namespace

int OpenMediaInfo(const char *fileName)
{
    // The previous query is dropped first, so after a failed open GetMediaInfo finds no query and
    // writes empty text.
    current.reset();
    struct stat info {};
    // Only an existing regular file is opened; directories and missing names return 0.
    if (!fileName || ::stat(fileName, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    auto query = std::make_unique<MediaInfoLib::MediaInfo>();
    if (query->Open(widen(fileName)) == 0)
        return 0;
    const bool video = query->Count_Get(MediaInfoLib::Stream_Video) > 0;
    const bool audio = query->Count_Get(MediaInfoLib::Stream_Audio) > 0;
    current = std::move(query);
    // A file with both video and audio returns 3, audio only 2, video only 1; an opened file with
    // neither returns 0, which reads as not readable.
    return (video ? 1 : 0) | (audio ? 2 : 0);
}

void GetMediaInfo(const char *key, int index, char *buffer)
{
    if (!buffer)
        return;
    buffer[0] = '\0';
    if (!current || !key)
        return;
    MediaInfoLib::MediaInfo &query = *current;
    // The reader captures index, so every field AnswerKey asks for comes from the same stream
    // number of its kind.
    const MediaField field = [&query, index](const std::string &stream, const std::string &name) {
        return narrow(query.Get(streamKind(stream), static_cast<std::size_t>(index), widen(name)));
    };
    const std::string value = AnswerKey(key, field);
    // Longer answers are cut at kMevoraBufferSize - 1 bytes so the terminator always fits in the
    // caller's buffer.
    const std::size_t length = std::min<std::size_t>(value.size(), kMevoraBufferSize - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
}

void CloseMediaInfo()
{
    current.reset();
}
