/*
 * Keeps a line edit and the shared clip dataset's search text in step in both directions, and
 * makes Escape clear a search that is not empty.
 */
#include "editors/ClipSearchField.h"

#include "data/ClipBase.h"

#include <QKeyEvent>

ClipSearchField::ClipSearchField(TClipBase &clips, QWidget *parent) : QLineEdit(parent), clips_(clips)
{
    setObjectName(QStringLiteral("EditClipSearch"));
    setAccessibleName(QStringLiteral("EditClipSearch"));
    setToolTip(QStringLiteral("输入节目名、作者或拼音缩写查找节目，Esc 清除"));
    setClearButtonEnabled(true);
    setText(clips_.searchText());
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { clips_.setSearchText(text); });
    connect(&clips_, &TClipBase::searchTextChanged, this, [this](const QString &text) {
        // The comparison stops a loop: setting equal text would emit textChanged and send the same
        // search back to the dataset.
        if (text != this->text())
            setText(text);
    });
}

bool ClipSearchField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange)
        setPlaceholderText(toolTip());
    // Escape belongs to the field while it holds a search, not to the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && !text().isEmpty() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Escape to keyPressEvent below instead of to a
        // window shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void ClipSearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ClipSearchField::focusInEvent(QFocusEvent *event)
{
    // The dataset is told before the field takes focus, ahead of any typing.
    clips_.prepareSearch();
    QLineEdit::focusInEvent(event);
}
