/*
 * Reads a channel's watch durations and DTR flag from the profile file and checks values the
 * operator enters. ReadWatchSettings and CheckWatchValue share parseSeconds, so both accept
 * exactly the same values.
 */
#include "watch/WatchSettings.h"

#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

namespace {

// The order must match WatchKind, because WatchKey indexes this table by the enum's value.
const char *const kKeys[kWatchKinds] = {"WatchBlack", "WatchFreeze", "WatchSilence", "WatchStall"};

bool parseSeconds(const QString &value, int &seconds)
{
    bool ok = false;
    // " 15 " parses to 15, while "-3", "3601" and "1.5" are rejected.
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > kWatchMaxSeconds)
        return false;
    seconds = v;
    return true;
}

}  // namespace

QString WatchKey(WatchKind kind)
{
    return QString::fromLatin1(kKeys[std::size_t(kind)]);
}

QString CheckWatchValue(int channel, WatchKind kind, const QString &value)
{
    int seconds = 0;
    if (parseSeconds(value, seconds))
        return {};
    // The channel is shown counting from 1, and the value is cut to 40 characters.
    return LanguageText("WatchValueOutOfRange")
        .arg(channel + 1)
        .arg(WatchKey(kind), value.left(40))
        .arg(kWatchMaxSeconds);
}

WatchSettings ReadWatchSettings(const ProfileFile &ini, int channel, QStringList *problems)
{
    WatchSettings settings;
    const QString section = QStringLiteral("Channel%1").arg(channel);
    for (WatchKind kind : kAllWatchKinds) {
        const QString value = ini.readString(section, WatchKey(kind), QString());
        // A missing or empty key keeps the default and reports nothing.
        if (value.isEmpty())
            continue;
        int seconds = 0;
        if (parseSeconds(value, seconds)) {
            settings.seconds[std::size_t(kind)] = seconds;
        } else if (problems) {
            problems->append(CheckWatchValue(channel, kind, value));
        }
    }
    // Only exactly 1 turns DTR on.
    settings.dtr = ini.readInteger(section, QStringLiteral("WatchDtr"), 0) == 1;
    return settings;
}
