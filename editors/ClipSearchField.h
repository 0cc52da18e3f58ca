#pragma once

#include <QLineEdit>

class TClipBase;

// The search field above a clip grid: the grid shows the clips that hold the
// typed text as the operator types (see TClipBase::setSearchText); Escape
// empties it. It follows the shared dataset, so every window's field shows
// the search in force. Its tool tip is also its placeholder text.
class ClipSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit ClipSearchField(TClipBase &clips, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    TClipBase &clips_;
};
