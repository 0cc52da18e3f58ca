#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QHBoxLayout;

// A status bar divided into fixed panels; a panel shows a text or hosts a control.
class PanelStatusBar : public QFrame {
    Q_OBJECT
public:
    PanelStatusBar(const QList<int> &panelWidths, QWidget *parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    // The control takes the panel's place; the panel's text is hidden while it is there.
    void setPanelControl(int index, QWidget *control);
    QWidget *panelControl(int index) const;

private:
    struct Panel {
        QLabel *label = nullptr;
        QWidget *control = nullptr;
    };
    QHBoxLayout *layout_ = nullptr;
    QList<Panel> panels_;
};
