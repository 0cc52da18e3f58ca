/*
 * Maps the operator messages onto QMessageBox's ready-made dialogs, and closes stacked modal
 * windows from the innermost outward until the given window, or none, is active.
 */
#include "app/OperatorMessages.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxes::warning(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::warning(parent, caption, text);
}

void MessageBoxes::information(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::information(parent, caption, text);
}

bool MessageBoxes::question(QWidget *parent, const QString &caption, const QString &text)
{
    // Any answer other than Yes gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CloseModalWindows(const QWidget *upTo)
{
    // The bound of 16 ends the loop even when the active modal window does not change after being
    // closed or hidden.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == upTo)
            return;
        if (!modal->close())
            modal->hide();
    }
}
