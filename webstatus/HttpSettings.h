#pragma once

#include <QString>

class ProfileFile;

// The status server's settings: [Common] HttpPort (0: off), HttpBind (the
// address it listens on; the loopback when empty) and HttpToken (the token
// every request must carry; empty: none, allowed on the loopback only).
struct HttpSettings {
    int port = 0;
    QString bind;
    QString token;

    bool enabled() const { return port != 0; }
};

HttpSettings ReadHttpSettings(const ProfileFile &ini);
// The operator's message for settings the server cannot start with; empty
// when they are acceptable (or the server is off). The port's being free is
// learnt only when it listens.
QString CheckHttpSettings(const HttpSettings &settings);
