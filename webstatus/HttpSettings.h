#pragma once

#include <QAbstractSocket>
#include <QString>

#include <limits>

class ProfileFile;

// The status server's settings: [Common] HttpPort (0: off), HttpBind (the
// address it listens on; the loopback when empty) and HttpToken (the token
// every request must carry; empty: none, allowed on the loopback only).
struct HttpSettings {
    int port = 0;
    QString bind;
    QString token;

    bool enabled() const { return port != 0; }
    // The same address and port: a server with these settings would listen where one with `other` does.
    bool samePlace(const HttpSettings &other) const { return port == other.port && bind == other.bind; }
    bool operator==(const HttpSettings &) const = default;
};

// The port of settings whose port was written as something else than a number; the checks refuse it.
inline constexpr int kPortNotANumber = std::numeric_limits<int>::min();

HttpSettings ReadHttpSettings(const ProfileFile &ini);
// The settings from their written texts.
HttpSettings HttpSettingsFromText(const QString &port, const QString &bind, const QString &token);
// HttpPort always; HttpBind and HttpToken when they are set or were in the file.
void WriteHttpSettings(ProfileFile &ini, const HttpSettings &settings);

// The operator's message for settings the server cannot start with; empty
// when they are acceptable (or the server is off). The port's being free is
// learnt only when it listens.
QString CheckHttpSettings(const HttpSettings &settings);
// The same rules, worded for the parameters dialog, which refuses to save them.
QString RefuseHttpSettings(const HttpSettings &settings);

// Why a listen failed, in the operator's words: a port another program holds,
// a port below 1024 without the right to bind it, else the system's reason.
QString HttpListenReason(QAbstractSocket::SocketError error, const QString &systemReason);
// The address the server listens on for the settings.
QString HttpListenAddress(const HttpSettings &settings);
// The dialog's message when a trial listen on the settings' address and port
// fails; empty when it listened (it stops at once) or the server is off.
QString TryHttpListen(const HttpSettings &settings);
// The dialog's message for a listen that failed with the error.
QString RefuseHttpListen(const HttpSettings &settings, QAbstractSocket::SocketError error, const QString &systemReason);

// The configuration file holds the token in clear: it is kept from other
// users (no permission for "others"). False when its permissions could not be set.
bool KeepFromOtherUsers(const QString &file);
