#pragma once

#include <QString>

// A live source that a timed relay entry ("定时转播") takes to air: its file
// column holds a URL instead of a media file.
//   udp://host:port          unicast, or a multicast group; ?iface=NAME picks the interface
//   srt://host:port          ?mode=caller (the default) or ?mode=listener (host may be empty)
//   rtsp://[user:pass@]host[:port]/path
//   http(s)://host/path      an HLS playlist

// Why a text cannot be relayed: empty when it can, else the key of the
// language text that says why (see LanguageText).
QString RelaySourceProblem(const QString &url);
inline bool IsPlayableRelaySource(const QString &url) { return RelaySourceProblem(url).isEmpty(); }
// The text names a live source (by its scheme), good or not.
bool LooksLikeRelaySource(const QString &text);

// The URL as the as-run log and the windows show it: a user name and password,
// and the values of query items that carry a secret (an SRT passphrase, a
// token), are replaced by "***".
QString RelaySourceForDisplay(const QString &url);

// The multicast interface asked for with ?iface= (empty: the system's choice).
QString RelaySourceInterface(const QString &url);
