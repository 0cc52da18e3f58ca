/*
 * Lays the panels out left to right, each a sunken label. A panel keeps its label when a control
 * takes its place, so panelText still reads the hidden label.
 */
#include "controls/PanelStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

PanelStatusBar::PanelStatusBar(const QList<int> &panelWidths, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(2, 1, 2, 1);
    layout_->setSpacing(2);
    for (int width : panelWidths) {
        auto *label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // A width of zero or less gives no fixed width and a stretch of 1, so such panels share
        // the space left over.
        if (width > 0)
            label->setFixedWidth(width);
        layout_->addWidget(label, width > 0 ? 0 : 1);
        panels_.append(Panel{label, nullptr});
    }
}

QString PanelStatusBar::panelText(int index) const
{
    return index >= 0 && index < panels_.size() ? panels_[index].label->text() : QString();
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 0 && index < panels_.size())
        panels_[index].label->setText(text);
}

void PanelStatusBar::setPanelControl(int index, QWidget *control)
{
    // Out-of-range indexes and a null control are ignored.
    if (index < 0 || index >= panels_.size() || !control)
        return;
    Panel &panel = panels_[index];
    control->setParent(this);
    // A fixed width shows as a maximum below QWIDGETSIZE_MAX, and the control gets the same width;
    // a stretching panel leaves the control's width free.
    if (panel.label->maximumWidth() < QWIDGETSIZE_MAX)
        control->setFixedWidth(panel.label->maximumWidth());
    layout_->replaceWidget(panel.label, control);
    panel.label->hide();
    control->show();
    panel.control = control;
}

QWidget *PanelStatusBar::panelControl(int index) const
{
    return index >= 0 && index < panels_.size() ? panels_[index].control : nullptr;
}
