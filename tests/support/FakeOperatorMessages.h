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
        QWidget *parent = nullptr;  // the window the box belongs to
    };
    std::vector<Shown> shown;
    bool answer = true;

    void warning(QWidget *parent, const QString &caption, const QString &text) override
    {
        shown.push_back({"warning", caption, text, parent});
    }
    void information(QWidget *parent, const QString &caption, const QString &text) override
    {
        shown.push_back({"information", caption, text, parent});
    }
    bool question(QWidget *parent, const QString &caption, const QString &text) override
    {
        shown.push_back({"question", caption, text, parent});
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
