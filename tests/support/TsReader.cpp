/*
 * Parses an MPEG transport stream received as datagrams and measures it. feed splits each datagram
 * into 188-byte packets and passes each one to packet, with its byte offset in the whole stream
 * and the datagram's arrival time. packet counts null packets, continuity errors and unit starts,
 * collects PCR samples and PAT and PMT byte positions, and hands single-packet sections to
 * section. section learns the PMT PID from the PAT and the PCR PID from the PMT, so PCRs are
 * limited to the PCR PID only once a PMT has been seen. The measuring methods work from the
 * collected PCR list, turning bytes and arrivals into 27 MHz stream time.
 */
#include "support/TsReader.h"

#include <algorithm>
#include <cmath>

namespace {

// The 13-bit PID spans the low 5 bits of byte 1 and all of byte 2.
int Pid(const unsigned char *p)
{
    return ((p[1] & 0x1F) << 8) | p[2];
}

// Least squares y = a + b x.
struct Line {
    double a = 0, b = 0;
};
// Fits y over x for the samples; pcrs must not be empty. Values are shifted by the first sample
// before summing so that large 27 MHz counts keep their precision, and a is shifted back at the
// end. If every x is equal, the slope is 0.
template <typename X, typename Y>
Line Fit(const std::vector<TsReader::Pcr> &pcrs, X x, Y y)
{
    const double n = double(pcrs.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double x0 = x(pcrs.front()), y0 = y(pcrs.front());
    for (const auto &pcr : pcrs) {
        const double dx = x(pcr) - x0, dy = y(pcr) - y0;
        sx += dx;
        sy += dy;
        sxx += dx * dx;
        sxy += dx * dy;
    }
    Line line;
    const double denominator = n * sxx - sx * sx;
    line.b = denominator != 0 ? (n * sxy - sx * sy) / denominator : 0;
    line.a = (sy - line.b * sx) / n + y0 - line.b * x0;
    return line;
}

} // namespace

void TsReader::feed(const QByteArray &datagram, std::int64_t arrivalUs)
{
    ++datagrams_;
    ++datagramSizes_[int(datagram.size())];
    const auto *data = reinterpret_cast<const unsigned char *>(datagram.constData());
    // A trailing part shorter than 188 bytes is skipped but still counted in bytes_, so positions
    // stay true offsets in the stream.
    for (qsizetype offset = 0; offset + 188 <= datagram.size(); offset += 188) {
        // A packet slot without the sync byte 0x47 is counted and skipped; there is no search for
        // the next sync byte.
        if (data[offset] != 0x47) {
            ++syncLosses_;
            continue;
        }
        packet(data + offset, bytes_ + offset, arrivalUs);
    }
    bytes_ += datagram.size();
}

// Counts datagrams of every other size; for example, with ten of 1316 bytes and two of 188,
// datagramsNotOf(1316) is 2.
int TsReader::datagramsNotOf(int size) const
{
    int other = 0;
    for (const auto &[datagramSize, count] : datagramSizes_)
        if (datagramSize != size)
            other += count;
    return other;
}

void TsReader::packet(const unsigned char *p, std::int64_t position, std::int64_t arrivalUs)
{
    const int pid = Pid(p);
    // The null packet PID is only counted; nothing else of the packet is read.
    if (pid == 0x1FFF) {
        ++nullPackets_;
        return;
    }
    const bool payloadStart = p[1] & 0x40;
    const int adaptation = (p[3] >> 4) & 0x3;
    const int counter = p[3] & 0x0F;
    const bool hasPayload = adaptation & 0x1;
    int payloadOffset = 4;
    bool discontinuity = false;
    // When an adaptation field is present, its length byte is p[4], so the payload begins at 5 +
    // length.
    if (adaptation & 0x2) {
        const int length = p[4];
        payloadOffset = 5 + length;
        if (length > 0) {
            discontinuity = p[5] & 0x80;
            // A PCR needs the flag and at least 7 field bytes: the flags plus 6 PCR bytes.
            if ((p[5] & 0x10) && length >= 7) {
                // A 33-bit base in 90 kHz units and a 9-bit extension; base·300 + extension is in
                // 27 MHz ticks. For example, base 90000 with extension 0 is 27000000, one second.
                const std::int64_t base = (std::int64_t(p[6]) << 25) | (p[7] << 17) | (p[8] << 9) | (p[9] << 1) | (p[10] >> 7);
                const int extension = ((p[10] & 0x01) << 8) | p[11];
                // Until a PMT names the PCR PID, PCRs from every PID are kept.
                if (pcrPid_ < 0 || pid == pcrPid_)
                    pcrs_.push_back({base * 300 + extension, position, arrivalUs});
            }
        }
    }

    const auto last = lastCounter_.find(pid);
    if (hasPayload) {
        // The counter must step by one modulo 16, so 15 is followed by 0. A repeat of the same
        // value is allowed, and a set discontinuity flag excuses any jump.
        if (last != lastCounter_.end() && !discontinuity && counter != ((last->second + 1) & 0x0F) && counter != last->second)
            ++continuityErrors_;
        lastCounter_[pid] = counter;
    }

    // Packets without payload, or whose adaptation field fills all 188 bytes, carry nothing more
    // to read.
    if (!hasPayload || payloadOffset >= 188)
        return;
    if (payloadStart)
        ++unitStarts_[pid];
    if (pid == 0)
        patPositions_.push_back(position);
    if (pid == pmtPid_)
        pmtPositions_.push_back(position);
    // For PAT, SDT and PMT starts, the pointer field gives how many bytes to skip before the
    // section; a section that would start past the packet end is ignored.
    if (payloadStart && (pid == 0 || pid == 0x11 || pid == pmtPid_)) {
        const unsigned char *payload = p + payloadOffset;
        const int pointer = payload[0];
        if (1 + pointer < 188 - payloadOffset)
            section(pid, payload + 1 + pointer, 188 - payloadOffset - 1 - pointer);
    }
}

// Sections that fit in one packet, which is all the stream carries.
void TsReader::section(int pid, const unsigned char *s, int size)
{
    // section_length is 12 bits. A section must fit in the bytes given and have at least 9 bytes
    // after the length: the header fields plus the 4-byte CRC.
    if (size < 3)
        return;
    const int length = ((s[1] & 0x0F) << 8) | s[2];
    if (3 + length > size || length < 9)
        return;
    const int tableId = s[0];
    const unsigned char *end = s + 3 + length - 4;   // before the CRC
    // The PAT has four-byte entries of program number and PID, starting at byte 8. Program 0 is
    // passed over, and the last other program wins.
    if (pid == 0 && tableId == 0x00) {
        for (const unsigned char *entry = s + 8; entry + 4 <= end; entry += 4) {
            const int program = (entry[0] << 8) | entry[1];
            if (program != 0) {
                programNumber_ = program;
                pmtPid_ = ((entry[2] & 0x1F) << 8) | entry[3];
            }
        }
    } else if (pid == pmtPid_ && tableId == 0x02) {
        // In the PMT, the PCR PID is read first. Then each stream entry's type is stored under its
        // PID, and the entry's descriptors are skipped by their length.
        pcrPid_ = ((s[8] & 0x1F) << 8) | s[9];
        const int infoLength = ((s[10] & 0x0F) << 8) | s[11];
        for (const unsigned char *entry = s + 12 + infoLength; entry + 5 <= end;) {
            streamTypes_[((entry[1] & 0x1F) << 8) | entry[2]] = entry[0];
            entry += 5 + (((entry[3] & 0x0F) << 8) | entry[4]);
        }
    } else if (pid == 0x11 && tableId == 0x42) {
        ++sdtSections_;
        // SDT services start at byte 11. Each service has a 5-byte header whose last 12 bits give
        // the length of its descriptor loop, and the next service begins where that loop ends.
        for (const unsigned char *service = s + 11; service + 5 <= end;) {
            const int loopLength = ((service[3] & 0x0F) << 8) | service[4];
            const unsigned char *descriptor = service + 5;
            const unsigned char *loopEnd = std::min(end, descriptor + loopLength);
            while (descriptor + 2 <= loopEnd) {
                const int tag = descriptor[0], descriptorLength = descriptor[1];
                // The service descriptor holds the service type, provider name and service name. A
                // name beginning with byte 0x15 is read as UTF-8 after that byte, any other as
                // Latin-1. The last name seen wins, together with its service id.
                if (tag == 0x48 && descriptor + 2 + descriptorLength <= loopEnd) {
                    const int providerLength = descriptor[3];
                    const unsigned char *name = descriptor + 4 + providerLength;
                    const int nameLength = name[0];
                    QByteArray text(reinterpret_cast<const char *>(name + 1), nameLength);
                    serviceName_ = !text.isEmpty() && text[0] == char(0x15) ? QString::fromUtf8(text.mid(1)) : QString::fromLatin1(text);
                    sdtServiceId_ = (service[0] << 8) | service[1];
                }
                descriptor += 2 + descriptorLength;
            }
            service = loopEnd;
        }
    }
}

// Largest gap between consecutive PCR values, as ticks / 27000 in ms; for example, 1080000 ticks
// is 40 ms. Zero with fewer than two PCRs.
double TsReader::longestPcrIntervalMs() const
{
    double longest = 0;
    for (size_t i = 1; i < pcrs_.size(); ++i)
        longest = std::max(longest, double(pcrs_[i].value27MHz - pcrs_[i - 1].value27MHz) / 27000.0);
    return longest;
}

// Interpolates the stream time of a byte position between the PCRs on either side. For example,
// PCRs at bytes 0 and 1000 with values 0 and 2700000 put byte 250 at 25 ms. A position before the
// first or after the last PCR gets that PCR's time. pcrs_ must not be empty.
double TsReader::timeAtMs(std::int64_t position) const
{
    const auto after = std::lower_bound(pcrs_.begin(), pcrs_.end(), position,
                                        [](const Pcr &pcr, std::int64_t at) { return pcr.bytePosition < at; });
    const Pcr &a = after == pcrs_.begin() ? pcrs_[0] : *(after - 1);
    const Pcr &b = after == pcrs_.end() ? pcrs_.back() : *after;
    if (b.bytePosition == a.bytePosition)
        return double(a.value27MHz) / 27000.0;
    const double fraction = double(position - a.bytePosition) / double(b.bytePosition - a.bytePosition);
    return (double(a.value27MHz) + fraction * double(b.value27MHz - a.value27MHz)) / 27000.0;
}

// Longest stream-time gap between consecutive positions, such as the PAT or PMT positions gathered
// in packet. 1e9 stands for too little data, and a gap whose later position lies outside the PCR
// span is skipped.
double TsReader::longestIntervalMs(const std::vector<std::int64_t> &positions) const
{
    if (pcrs_.size() < 2 || positions.size() < 2)
        return 1e9;
    double longest = 0;
    for (size_t i = 1; i < positions.size(); ++i) {
        if (positions[i] < pcrs_.front().bytePosition || positions[i] > pcrs_.back().bytePosition)
            continue;
        longest = std::max(longest, timeAtMs(positions[i]) - timeAtMs(positions[i - 1]));
    }
    return longest;
}

// Bytes between the first and last PCR, in kilobits, per second of PCR time; for example, 1250000
// bytes over 2 seconds gives 5000 kbit/s. Zero when no time passes.
double TsReader::muxKbps() const
{
    if (pcrs_.size() < 2)
        return 0;
    const double seconds = double(pcrs_.back().value27MHz - pcrs_.front().value27MHz) / 27e6;
    return seconds > 0 ? double(pcrs_.back().bytePosition - pcrs_.front().bytePosition) * 8 / 1000 / seconds : 0;
}

// Fits PCR value against byte position, as a constant-rate multiplex would follow, and returns the
// largest deviation from that line in ns; 27 ticks make 1000 ns.
double TsReader::pcrAccuracyNs() const
{
    if (pcrs_.size() < 3)
        return 0;
    const Line line = Fit(pcrs_, [](const Pcr &p) { return double(p.bytePosition); }, [](const Pcr &p) { return double(p.value27MHz); });
    double worst = 0;
    for (const auto &pcr : pcrs_)
        worst = std::max(worst, std::abs(double(pcr.value27MHz) - (line.a + line.b * double(pcr.bytePosition))));
    return worst * 1000.0 / 27.0;
}

// PCRs in the first skipMs of stream time are left out. Arrival µs are fitted against PCR time in
// µs, and the spread between the lowest and highest residual is returned in ms; for example,
// residuals of -300 and +500 µs give 0.8 ms. Fewer than three PCRs left gives 0.
double TsReader::pcrArrivalJitterMs(int skipMs) const
{
    std::vector<Pcr> pcrs;
    for (const auto &pcr : pcrs_)
        if (!pcrs_.empty() && pcr.value27MHz - pcrs_.front().value27MHz >= std::int64_t(skipMs) * 27000)
            pcrs.push_back(pcr);
    if (pcrs.size() < 3)
        return 0;
    const Line line = Fit(pcrs, [](const Pcr &p) { return double(p.value27MHz) / 27.0; }, [](const Pcr &p) { return double(p.arrivalUs); });
    double low = 1e18, high = -1e18;
    for (const auto &pcr : pcrs) {
        const double residual = double(pcr.arrivalUs) - (line.a + line.b * double(pcr.value27MHz) / 27.0);
        low = std::min(low, residual);
        high = std::max(high, residual);
    }
    return (high - low) / 1000.0;
}
