/*
 * Asks the media-information library about a file, folds its text answers into a MediaDescription,
 * and maps that description to class numbers for the decoder card and for HD output.
 * QueryMediaInfo opens the file, reads the duration, runs readVideo and then readAudio for the
 * stream kinds reported, and closes the file. readVideo must run first because readAudio's AC3
 * refinement reads the width and height it stores. Kinds are indexes into the two name tables,
 * except where readVideo shifts them. Both classifiers apply ordered rules, and a later match
 * overwrites an earlier one.
 */
#include "player/MediaClass.h"

#include "mevora/Mevora.h"

#include <QTime>

#include <array>

namespace {

// Index = kind number; entry 0 unused.
const std::array<const char *, 12> kVideoNames = {
    "", "MPEG-1 Video", "MPEG-2 Video", "DivX", "XVID", "RealVideo", "WMV", "H264", "MKV", "MPEG-4", "OGG", "FLASH"};
const std::array<const char *, 13> kAudioNames = {"",
                                                  "PCM",
                                                  "MPEG-1 Audio layer 3",
                                                  "MPEG-2 Audio layer 3",
                                                  "MPEG-1 Audio layer 2",
                                                  "AC3",
                                                  "WMA",
                                                  "AAC-LC",
                                                  "RealAudio",
                                                  "Joint stereo",
                                                  "Dual mono",
                                                  "AC3384000",
                                                  "AC3_BLUE"};

// Zero-fills the buffer and forces its last byte to a terminator, so fromUtf8 stops inside it even
// when the library fills it to the end.
QString readKey(const char *key)
{
    char buffer[kMevoraBufferSize] = {};
    GetMediaInfo(key, 0, buffer);
    buffer[kMevoraBufferSize - 1] = '\0';
    return QString::fromUtf8(buffer);
}

// Reads "H:mm:ss" text as seconds, e.g. "1:02:03" gives 3723; text QTime rejects, including hours
// past 23, gives 0.
int secondsOfDay(const QString &text)
{
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("H:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
}

void readVideo(MediaDescription &m)
{
    const QString format = readKey("FileFormat").toUpper();
    QString name;
    // Containers map to fixed names. Flash sets kind 13 directly and leaves the name empty, so no
    // table entry matches below and 13 stays unless the H264 check replaces the name.
    if (format == QLatin1String("MPEG-TS"))
        name = QStringLiteral("MPEG-2 Video");
    else if (format == QLatin1String("MATROSKA"))
        name = QStringLiteral("MKV");
    else if (format == QLatin1String("MPEG-4") || format == QLatin1String("QUICKTIME"))
        name = QStringLiteral("MPEG-4");
    else if (format == QLatin1String("WINDOWS MEDIA"))
        name = QStringLiteral("WMV");
    else if (format == QLatin1String("OGG"))
        name = QStringLiteral("OGG");
    else if (format == QLatin1String("FLASH VIDEO"))
        m.videoKind = 13;
    else
        name = readKey("VideoCodec");
    name = name.toUpper();

    const QString codec = readKey("VideoCodec").trimmed().toUpper();
    const bool advanced = codec == QLatin1String("AVC") || codec == QLatin1String("VC-1");
    if (readKey("VCodec").trimmed().toUpper() == QLatin1String("H264"))
        name = QStringLiteral("H264");
    // Table order decides: the first entry the name contains wins, e.g. "MPEG-2 VIDEO" gives 2.
    for (std::size_t kind = 1; kind < kVideoNames.size(); ++kind) {
        if (name.contains(QString::fromLatin1(kVideoNames[kind]).toUpper())) {
            m.videoKind = int(kind);
            break;
        }
    }
    m.width = readKey("Width").toInt();
    m.height = readKey("Height").toInt();
    m.frameRate = readKey("FrameRate").toDouble();
    // Kinds are shifted and wrapped into one byte: from 720 lines up by 56 for AVC/VC-1 and by 76
    // otherwise, below that by 106 for AVC/VC-1 only. E.g. MPEG-4 (9) at 1080 lines gives 209 or
    // 189, and OGG (10) gives 210 or 190; ClassifyForHd maps these to 211 and 212.
    if (m.height >= 720)
        m.videoKind = (m.videoKind - (advanced ? 56 : 76)) & 0xFF;
    else if (advanced)
        m.videoKind = (m.videoKind - 106) & 0xFF;
    // A BDAV file codec overrides every earlier result.
    if (readKey("FileCodec").trimmed().toUpper() == QLatin1String("BDAV"))
        m.videoKind = 160;
}

void readAudio(MediaDescription &m)
{
    const QString profile = readKey("Codec_Profile");
    // Joint stereo matches in any case, Dual mono only as written; neither reads the codec or bit
    // rate.
    if (profile.compare(QLatin1String("Joint stereo"), Qt::CaseInsensitive) == 0) {
        m.audioKind = 9;
    } else if (profile == QLatin1String("Dual mono")) {
        m.audioKind = 10;
    } else {
        const QString codec = readKey("AudioCodec").toUpper();
        m.audioKind = 0;
        for (std::size_t kind = 1; kind < kAudioNames.size(); ++kind) {
            if (codec == QString::fromLatin1(kAudioNames[kind]).toUpper()) {
                m.audioKind = int(kind);
                break;
            }
        }
        const QString bitRate = readKey("BitRateA");
        // The untrimmed bit-rate text must be exactly "384000" to turn AC3 (5) into 11.
        if (bitRate == QLatin1String("384000") && m.audioKind == 5)
            m.audioKind = 11;
        m.audioBitRate = bitRate.trimmed().toInt();
        // A high overall rate on a standard-definition frame promotes either AC3 kind to 12. The
        // rate is divided by 1024 twice: 6,500,000 gives about 6.2, which passes the six-channel
        // 720x480 test.
        if (m.audioKind == 5 || m.audioKind == 11) {
            const QString channels = readKey("Channels").trimmed();
            const double overall = readKey("BitRateF").toDouble() / 1024 / 1024;
            if (channels == QLatin1String("6") && overall > 6.0 && m.width == 720 && m.height == 480)
                m.audioKind = 12;
            else if (channels == QLatin1String("2") && overall > 5.2 && m.width == 720 && m.height == 576)
                m.audioKind = 12;
        }
    }
    // Count and sampling rate are stored only when their text parses as a whole number; otherwise
    // the zero defaults stay.
    bool ok = false;
    const int count = readKey("AudioCount").trimmed().toInt(&ok);
    if (ok)
        m.audioCount = count;
    const int rate = readKey("SamplingRate").trimmed().toInt(&ok);
    if (ok)
        m.samplingRate = rate;
}

}  // namespace

MediaDescription QueryMediaInfo(const QString &fileName)
{
    MediaDescription m;
    const int streams = OpenMediaInfo(fileName.toUtf8().constData());
    if (streams <= 0)
        return m;
    // The open result is a bit set: bit 0 video, bit 1 audio.
    const bool video = streams & 1;
    const bool audio = streams & 2;
    // Duration comes from the video stream when there is one, else from the audio stream.
    m.durationSeconds = secondsOfDay(readKey(video ? "DurationV" : "DurationA"));
    if (video)
        readVideo(m);
    if (audio)
        readAudio(m);
    CloseMediaInfo();
    m.ok = video || audio;
    return m;
}

// Kinds 5 and 8 return at once. E.g. kind 2 with AC3 (5) at 720x576: c becomes 1, then 6. Kind 1
// with one audio stream and joint stereo (9): c becomes 0, then 8.
int ClassifyForCard(const MediaDescription &m)
{
    if (!m.ok)
        return -1;
    const int V = m.videoKind, A = m.audioKind, N = m.audioCount, W = m.width, H = m.height;
    if (V == 5)
        return 105;
    if (V == 8)
        return 108;
    int c = -1;
    if (V == 3 || V == 4)
        c = 11;
    if (V == 1 && N == 1)
        c = 0;
    else if (V == 1 || V == 2)
        c = 1;
    if ((c == 0 || c == 1) && A == 2)
        c = 2;
    if (V == 1 && A == 9)
        c = 8;
    if (V == 2 && A == 9)
        c = 9;
    if (V == 2 && c != 11 && (W == 480 || W == 640) && H == 480)
        c = 4;
    // Only when no video rule matched does MPEG-family or joint-stereo sound give 5.
    if (c == -1 && (A == 2 || A == 3 || A == 4 || A == 9))
        c = 5;
    if ((c == 0 || c == 1 || c == 4) && A == 5)
        c = 6;
    else if ((c == 0 || c == 1 || c == 4) && A == 12)
        c = 30;
    if (c == -1 && A == 1)
        c = 7;
    // A 352x480 MPEG frame gives 10 unless the AC3 rule already chose 6.
    if ((V == 1 || V == 2) && W == 352 && H == 480 && c != 6)
        c = 10;
    return c;
}

// The video kind is the starting class; shifted kinds pass through unchanged except those listed.
int ClassifyForHd(const MediaDescription &m)
{
    if (!m.ok)
        return -1;
    const int V = m.videoKind, A = m.audioKind;
    int c = V;
    if (V == 0 && (A == 2 || A == 3 || A == 4 || A == 9))
        c = 9;
    if (V == 0 && A == 1)
        c = 10;
    if (V == 9)
        c = 11;
    if (V == 209 || V == 189)
        c = 211;
    if (V == 10)
        c = 12;
    if (V == 210 || V == 190)
        c = 212;
    // Kinds 1 and 2 survive readVideo only below 720 lines without AVC/VC-1; such frames wider
    // than 720 pixels give 240.
    if ((c == 1 || c == 2) && m.width > 720)
        c = 240;
    // Runs last, so classes of 30 or more, including 240, are kept.
    if (V == 2 && (A == 5 || A == 11 || A == 12) && c < 30)
        c = 30;
    return c;
}
