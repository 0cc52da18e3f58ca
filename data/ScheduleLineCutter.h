#pragma once

#include <QString>

// Reads the TAB-separated fields of one schedule line the way the station
// always has, so hand-edited files keep reading as they did: the line is
// trimmed of every character with code 0 to 32, then fields are cut off its
// front one TAB at a time, the rest trimmed again after every cut. Two TABs
// in a row therefore count as one, and a missing TAB leaves a field at its
// default.
class ScheduleLineCutter {
public:
    explicit ScheduleLineCutter(const QString &line);

    bool isEmpty() const { return rest_.isEmpty(); }
    bool hasTab() const;
    // The text before the next TAB into field; without a TAB, field and the rest stay as they are.
    void cut(QString &field);
    const QString &rest() const { return rest_; }

    static QString trimControls(const QString &text);

private:
    QString rest_;
};
