#pragma once

#include <QWidget>

// THDMIForm: the borderless output window over the second monitor. The
// players draw into it and the overlay windows follow it; it outlives every
// media graph.
class THDMIForm : public QWidget {
    Q_OBJECT
public:
    explicit THDMIForm(const QRect &monitor, QWidget *parent = nullptr);
};
