#pragma once

#include "platform/OperatorMessages.h"

// The operator messages as the desktop's message boxes.
class MessageBoxes final : public OperatorMessages {
public:
    void warning(QWidget *parent, const QString &caption, const QString &text) override;
    void information(QWidget *parent, const QString &caption, const QString &text) override;
    bool question(QWidget *parent, const QString &caption, const QString &text) override;
};

// Closes the modal windows that wait for the operator, innermost first, up to
// the given window. One that refuses to close is hidden, which ends its event
// loop all the same.
void CloseModalWindows(const QWidget *upTo = nullptr);
