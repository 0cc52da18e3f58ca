/*
 * Gives a window's controls accessible names taken from their buddy labels or, failing that, from
 * their object names, then lets RefreshAccessibleNames apply them.
 */
#include "editors/AccessibleNames.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

void NameFieldsByTheirLabels(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        if (!field)
            continue;
        if (qobject_cast<QLabel *>(field))
            DescribeAfterText(field, label);  // a value is read as it stands, its caption for context
        else
            NameAfterText(field, label, NameWording::WithoutColon);
    }
    RefreshAccessibleNames(window);
}

void NameUncaptionedControls(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->accessibleName().isEmpty() || control->objectName().isEmpty())
            continue;
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLabel *>(control))
            continue;
        // The object name is only a fallback; the second loop replaces it wherever a buddy label
        // names the control.
        control->setAccessibleName(control->objectName());
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *named = label->buddy();
        if (!named)
            continue;
        if (qobject_cast<QLabel *>(named))
            DescribeAfterText(named, label);
        else if (named->accessibleName() == named->objectName())
            NameAfterText(named, label);
    }
    RefreshAccessibleNames(window);
}
