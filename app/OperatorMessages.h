#pragma once

#include "platform/OperatorMessages.h"

// The message boxes an operator sees.
class MessageBoxes final : public OperatorMessages {
public:
    void warning(QWidget *parent, const QString &caption, const QString &text) override;
    void information(QWidget *parent, const QString &caption, const QString &text) override;
    bool question(QWidget *parent, const QString &caption, const QString &text) override;
};
