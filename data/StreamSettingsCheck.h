#pragma once

#include "data/StreamSettings.h"

#include <QString>

#include <optional>

// The rules a channel's stream settings must keep, in one place: the
// parameters dialog refuses what breaks them, and a start that reads them
// from a hand-edited file keeps the channel on air without its stream.

// The setting a refusal is about; the dialog and the channel page name it.
enum class StreamField { Url, Video, Size, Fps, VideoKbps, Audio, AudioKbps, MuxKbps };

enum class StreamProblem {
    Malformed,          // not scheme://host:port?key=value&...
    UnknownScheme,      // detail: the scheme
    UnknownKey,         // detail: the query key
    UnknownMode,        // detail: the SRT mode
    MissingHost,        // UDP, or an SRT caller, without a host
    PortOutOfRange,     // not a number from 1 to 65535
    TtlOutOfRange,      // not a number from 0 to 255
    BadInterface,       // detail: the interface name as written
    LatencyOutOfRange,  // not a number from kSrtLatencyMinMs to kSrtLatencyMaxMs
    PassphraseLength,   // not 10 to 79 characters
    UnknownValue,       // detail: the value; a codec, size or frame rate not in the lists
    OutOfRange,         // a rate outside its range (StreamRateRange)
    MuxTooLow,          // below MinimumMuxKbps
};

struct StreamRefusal {
    StreamField field = StreamField::Url;
    StreamProblem problem = StreamProblem::Malformed;
    QString detail;

    bool operator==(const StreamRefusal &) const = default;
};

inline constexpr int kSrtLatencyMinMs = 20;
inline constexpr int kSrtLatencyMaxMs = 8000;
inline constexpr int kSrtPassphraseMin = 10;
inline constexpr int kSrtPassphraseMax = 79;

// Where a stream goes, as its url says.
struct StreamAddress {
    enum class Transport { Udp, Srt };
    enum class SrtMode { Caller, Listener };

    Transport transport = Transport::Udp;
    QString host;           // empty: an SRT listener on every address
    int port = 0;
    int ttl = -1;           // UDP: -1 leaves the system's default
    QString iface;          // UDP multicast: the interface to send on; empty: the system's choice
    SrtMode mode = SrtMode::Caller;  // SRT: caller with a host, listener without one, unless mode= says
    int latencyMs = -1;     // SRT: -1 leaves SRT's default
    QString passphrase;     // SRT: empty: no encryption
};

// Reads a stream url: udp://host:port?ttl=N&iface=NAME, srt://host:port?mode=caller&latency=MS&passphrase=TEXT,
// srt://:port?mode=listener. Values may be percent-encoded. The address is filled when the url is accepted.
std::optional<StreamRefusal> ParseStreamUrl(const QString &url, StreamAddress *address = nullptr);

// The lowest and highest rate of a field (VideoKbps, AudioKbps, MuxKbps) for these settings' codecs.
struct StreamRateRange {
    int min = 0;
    int max = 0;
};
StreamRateRange StreamRateLimits(StreamField field, const StreamSettings &settings);

// The mux rate the streams need: video and audio, plus 5% and 64 kb/s for the
// transport stream's own packet and PES headers, PAT, PMT, SDT and PCR.
int MinimumMuxKbps(const StreamSettings &settings);

// The first rule the settings break, none when they can go to air. An empty
// url (no stream) is not refused; the other fields are checked all the same.
std::optional<StreamRefusal> RefuseStreamSettings(const StreamSettings &settings);

// The settings as the channel's section of Mult_Hd.ini writes them; an empty
// text reads as the field's default.
struct StreamSettingsTexts {
    QString url, video, size, fps, videoKbps, audio, audioKbps, muxKbps;
};

// The fields' texts as the dialog's choices and the file show them.
QString StreamVideoText(StreamSettings::Video video);
QString StreamAudioText(StreamSettings::Audio audio);
QString StreamSizeText(const StreamSettings &settings);
QString StreamFpsText(const StreamSettings &settings);
// The choices offered, in the order the dialog lists them.
QStringList StreamSizeTexts();
QStringList StreamFpsTexts();

struct StreamSettingsReading {
    StreamSettings settings;                // a field that does not read keeps its default
    std::optional<StreamRefusal> refusal;   // the first field that does not read, or the first rule broken
};
StreamSettingsReading ReadStreamSettings(const StreamSettingsTexts &texts);
StreamSettingsTexts WriteStreamSettings(const StreamSettings &settings);
