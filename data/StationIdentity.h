#pragma once

#include <QString>

// The station's identity in a clip library shared with other stations: made
// once, on the first start that asks for it, and kept in file StationId of the
// station's system folder. A station's manual playlists carry it, so two
// stations' channel 0 lists never mix. Empty when no identity could be kept.
QString StationIdentity(const QString &systemDir);
