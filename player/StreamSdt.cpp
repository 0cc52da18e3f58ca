/*
 * Builds one DVB SDT section byte by byte and feeds it to mpegtsmux through the mpegts library,
 * which is loaded at run time. SdtSection nests a service descriptor in one service-loop entry,
 * wraps that in the section header and appends a CRC over everything before it. SendSdtToMuxer
 * wraps those bytes as a section on PID 0x11 and sends it to the muxer as an event.
 */
#include "player/StreamSdt.h"

#include <dlfcn.h>

#include <cstdint>

namespace {

// MSB-first CRC-32 with an all-ones start value and no final inversion; a section with this value
// appended checks to zero over its whole length.
std::uint32_t Crc32Mpeg(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= std::uint32_t(std::uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void Put16(QByteArray &bytes, int value)
{
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
}

// Printable ASCII stays one byte per character; anything else gets a 0x15 first byte followed by
// UTF-8. The cap of 200 bytes keeps the descriptor's one-byte length in range.
QByteArray DvbText(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    QByteArray encoded = ascii ? text.toLatin1() : QByteArray(1, char(0x15)) + text.toUtf8();
    if (encoded.size() > 200)
        encoded.truncate(200);
    return encoded;
}

} // namespace

QByteArray SdtSection(const QString &serviceName, int serviceId, int transportStreamId, int originalNetworkId)
{
    const QByteArray provider("Ravelle");
    const QByteArray name = DvbText(serviceName);

    QByteArray service;
    service.append(char(0x48)); // service_descriptor
    // The length counts the service type byte, the two string-length bytes and both strings.
    service.append(char(3 + provider.size() + name.size()));
    service.append(char(0x01)); // digital television service
    service.append(char(provider.size()));
    service.append(provider);
    service.append(char(name.size()));
    service.append(name);

    QByteArray body;
    Put16(body, originalNetworkId);
    body.append(char(0xFF)); // reserved_future_use
    Put16(body, serviceId);
    body.append(char(0xFC)); // no EIT schedule or present/following
    // running_status 4 (running), free_CA_mode 0, descriptors_loop_length
    Put16(body, (4 << 13) | service.size());
    body.append(service);

    QByteArray section;
    section.append(char(0x42)); // actual transport stream
    // section_length counts from after its own field: 5 header bytes (stream id 2, version 1,
    // section numbers 2), the body, and the 4 CRC bytes.
    const int sectionLength = 5 + body.size() + 4;
    Put16(section, 0xF000 | sectionLength);
    Put16(section, transportStreamId);
    section.append(char(0xC1)); // version 0, current
    section.append(char(0));    // section_number
    section.append(char(0));    // last_section_number
    section.append(body);
    const std::uint32_t crc = Crc32Mpeg(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section.append(char((crc >> shift) & 0xFF));
    return section;
}

bool SendSdtToMuxer(GstElement *muxer, const QByteArray &section)
{
    using NewSection = gpointer (*)(guint16 pid, guint8 *data, gsize size);
    using SendEvent = gboolean (*)(gpointer section, GstElement *element);
    // Loaded once per process and kept open.
    static void *library = dlopen("libgstmpegts-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return false;
    const auto newSection = reinterpret_cast<NewSection>(dlsym(library, "gst_mpegts_section_new"));
    const auto sendEvent = reinterpret_cast<SendEvent>(dlsym(library, "gst_mpegts_section_send_event"));
    if (!newSection || !sendEvent)
        return false;
    // The section takes the copy over and frees it with g_free.
    auto *data = static_cast<guint8 *>(g_memdup2(section.constData(), gsize(section.size())));
    // 0x11 is the PID the SDT travels on.
    gpointer mpegtsSection = newSection(0x11, data, gsize(section.size()));
    if (!mpegtsSection)
        return false;
    const bool sent = sendEvent(mpegtsSection, muxer);
    // The section reference is still ours after sending, so it is dropped here.
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(mpegtsSection));
    return sent;
}
