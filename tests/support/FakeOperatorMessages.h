#pragma once

#include "platform/OperatorMessages.h"

#include <QString>
#include <vector>

// Answers the station's message boxes in place of an operator and keeps what was shown.
class FakeOperatorMessages final : public OperatorMessages {
public:
    struct Shown {
        QString kind;
        QString caption;
        QString text;
    };
    std::vector<Shown> shown;
    bool answer = true;

    void warning(QWidget *, const QString &caption, const QString &text) override { shown.push_back({"warning", caption, text}); }
    void information(QWidget *, const QString &caption, const QString &text) override
    {
        shown.push_back({"information", caption, text});
    }
    bool question(QWidget *, const QString &caption, const QString &text) override
    {
        shown.push_back({"question", caption, text});
        return answer;
    }

    int count(const QString &text) const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.text == text;
        return n;
    }
};
