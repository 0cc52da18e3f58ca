#pragma once

#include <QString>

class QWidget;

// The station's message boxes. Windows ask through this interface so that a
// test can answer in place of an operator.
class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;
    virtual void warning(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(QWidget *parent, const QString &caption, const QString &text) = 0;
};
