#pragma once

#include <QString>

#include <array>

class ProfileFile;
struct Station;

// One weekday of the power-off plan.
struct WeekdayShutdown {
    bool enabled = false;                       // ShutDownFlag "Week%d"
    QString time = QStringLiteral("23:59:59");  // ShutDownTime "Week%d", "hh:mm:ss"
};

// The weekly power-off plan, index 0 Sunday to 6 Saturday.
using WeeklyShutdownPlan = std::array<WeekdayShutdown, 7>;

// All seven days as the configuration holds them.
WeeklyShutdownPlan ReadWeeklyShutdownPlan(const Station &station);
void WriteWeeklyShutdownPlan(ProfileFile &ini, const WeeklyShutdownPlan &plan);

// True when the text is a time of day in the form the power-off compares with: "hh:mm:ss".
bool IsShutdownTimeText(const QString &text);
