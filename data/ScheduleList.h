#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The in-memory schedules of one channel and one day, shared by the engine,
// the designers and the channel pages. Every column is text, as it is shown
// and as it is written to the schedule files.

// The eight mode words of a program entry; ModeIndex maps a word to its index.
inline const QStringList &ScheduleModeWords()
{
    static const QStringList words{
        QStringLiteral("☉定时播出"), QStringLiteral("☉定时插播"), QStringLiteral("顺播"), QStringLiteral("插播"),
        QStringLiteral("▲跟播"),     QStringLiteral("不播"),     QStringLiteral("结束"), QStringLiteral("定时转播"),
    };
    return words;
}

enum ScheduleMode {
    ModeTimedStart = 0,
    ModeTimedInsert = 1,
    ModeSequence = 2,
    ModeInsert = 3,
    ModeFollow = 4,
    ModeNotPlayed = 5,
    ModeEnd = 6,
    ModeTimedRelay = 7,
};

inline const QString kEndRowName = QStringLiteral("结束");

// One row of a program schedule: a row number and eleven columns.
struct ScheduleEntry {
    enum Column {
        ColName,
        ColMode,
        ColStartTime,
        ColDuration,
        ColEndTime,
        ColFixedTime,
        ColFileName,
        ColOffset,
        ColTotalFrame,
        ColBalance,
        ColClipOsd,
        ColumnCount,
    };

    int Row = 0;
    QString Name;
    QString Mode;
    QString StartTime;
    QString Duration;
    QString EndTime;
    QString FixedTime;
    QString FileName;
    QString Offset = QStringLiteral("0");
    QString TotalFrame;
    QString Balance;
    QString ClipOsd;

    const QString &column(int c) const;
    QString &column(int c);
    // The closing row every list ends with: named "结束", every other column empty.
    bool isEndRow() const;

    bool operator==(const ScheduleEntry &) const = default;
};

using ProgramSchedule = std::vector<ScheduleEntry>;

// One row of an overlay schedule: a crawl text or a picture shown from a time of day.
struct OsdEntry {
    enum Column { ColStartTime, ColMode, ColSeconds, ColPasses, ColContent, ColKind, ColumnCount };

    int Row = 0;
    QString StartTime;
    QString Mode;       // kOsdTimeMode or kOsdCountMode
    QString Seconds;    // time mode: how long it shows; "0" in count mode
    QString Passes;     // count mode: passes of the crawl; "0" in time mode
    QString Content;    // the text, or the full path of a picture
    QString Kind;       // "0" text, "1" picture

    const QString &column(int c) const;
    QString &column(int c);

    bool operator==(const OsdEntry &) const = default;
};

using OsdSchedule = std::vector<OsdEntry>;

inline const QString kOsdTimeMode = QStringLiteral("时间模式");
inline const QString kOsdCountMode = QStringLiteral("次数模式");
