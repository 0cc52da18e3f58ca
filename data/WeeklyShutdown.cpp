/*
 * Stores the seven-day power-off plan in the station's profile file as one ShutDownFlag and one
 * ShutDownTime entry per day, under the keys Week0 to Week6, and checks the form of time text.
 */
#include "data/WeeklyShutdown.h"

#include "data/Station.h"
#include "platform/ProfileFile.h"

#include <QTime>

namespace {

const QString kFlags = QStringLiteral("ShutDownFlag");
const QString kTimes = QStringLiteral("ShutDownTime");

QString dayKey(int day)
{
    return QStringLiteral("Week%1").arg(day);
}

}  // namespace

bool IsShutdownTimeText(const QString &text)
{
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    // The round trip rejects text that parses but is not written exactly in this form: "9:05:00"
    // would format back as "09:05:00" and fail.
    return time.isValid() && time.toString(QStringLiteral("HH:mm:ss")) == text;
}

WeeklyShutdownPlan ReadWeeklyShutdownPlan(const Station &station)
{
    const ProfileFile ini(station.paths.configFile());
    WeeklyShutdownPlan plan;
    for (int day = 0; day < 7; ++day) {
        WeekdayShutdown &d = plan[std::size_t(day)];
        d.enabled = ini.readBool(kFlags, dayKey(day), false);
        // A day with no stored time keeps the struct's default time.
        d.time = ini.readString(kTimes, dayKey(day), d.time);
    }
    return plan;
}

void WriteWeeklyShutdownPlan(ProfileFile &ini, const WeeklyShutdownPlan &plan)
{
    for (int day = 0; day < 7; ++day) {
        const WeekdayShutdown &d = plan[std::size_t(day)];
        ini.writeString(kTimes, dayKey(day), d.time);
        ini.writeBool(kFlags, dayKey(day), d.enabled);
    }
}
