#include "watch/WatchSettings.h"

#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

namespace {

const char *const kKeys[kWatchKinds] = {"WatchBlack", "WatchFreeze", "WatchSilence", "WatchStall"};
const QString kDtrKey = QStringLiteral("WatchDtr");

QString sectionOf(int channel)
{
    return QStringLiteral("Channel%1").arg(channel);
}

bool parseSeconds(const QString &value, int &seconds)
{
    bool ok = false;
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
    return LanguageText("WatchValueOutOfRange")
        .arg(channel + 1)
        .arg(WatchKey(kind), value.left(40))
        .arg(kWatchMaxSeconds);
}

WatchSettings ReadWatchSettings(const ProfileFile &ini, int channel, QStringList *problems)
{
    WatchSettings settings;
    const QString section = sectionOf(channel);
    for (WatchKind kind : kAllWatchKinds) {
        const QString value = ini.readString(section, WatchKey(kind), QString());
        if (value.isEmpty())
            continue;
        int seconds = 0;
        if (parseSeconds(value, seconds)) {
            settings.seconds[std::size_t(kind)] = seconds;
        } else if (problems) {
            problems->append(CheckWatchValue(channel, kind, value));
        }
    }
    settings.dtr = ini.readInteger(section, kDtrKey, 0) == 1;
    return settings;
}

WatchEntry ReadWatchEntry(const ProfileFile &ini, int channel)
{
    const WatchSettings defaults;
    WatchEntry entry;
    const QString section = sectionOf(channel);
    for (WatchKind kind : kAllWatchKinds) {
        const std::size_t k = std::size_t(kind);
        entry.seconds[k] = ini.readString(section, WatchKey(kind), QString());
        if (entry.seconds[k].isEmpty())
            entry.seconds[k] = QString::number(defaults.seconds[k]);
    }
    entry.dtr = ini.readInteger(section, kDtrKey, 0) == 1;
    return entry;
}

int RefusedWatchValue(const WatchEntry &entry)
{
    for (WatchKind kind : kAllWatchKinds) {
        int seconds = 0;
        if (!parseSeconds(entry.seconds[std::size_t(kind)], seconds))
            return int(kind);
    }
    return -1;
}

QString RefuseWatchEntry(int channel, const WatchEntry &entry)
{
    const int refused = RefusedWatchValue(entry);
    if (refused < 0)
        return {};
    const auto kind = WatchKind(refused);
    return LanguageText("WatchValueRefused")
        .arg(channel + 1)
        .arg(LanguageText(WatchKindTextKey(kind)), entry.seconds[std::size_t(refused)].left(40))
        .arg(kWatchMaxSeconds);
}

void WriteWatchEntry(ProfileFile &ini, int channel, const WatchEntry &entry)
{
    const QString section = sectionOf(channel);
    for (WatchKind kind : kAllWatchKinds)
        ini.writeString(section, WatchKey(kind), entry.seconds[std::size_t(kind)].trimmed());
    ini.writeInteger(section, kDtrKey, entry.dtr ? 1 : 0);
}
