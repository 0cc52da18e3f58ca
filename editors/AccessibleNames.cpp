#include "editors/AccessibleNames.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

void NameUncaptionedControls(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->accessibleName().isEmpty() || control->objectName().isEmpty())
            continue;
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLabel *>(control))
            continue;
        control->setAccessibleName(control->objectName());
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (QWidget *named = label->buddy(); named && named->accessibleName() == named->objectName())
            named->setAccessibleName(label->text().remove(QLatin1Char('&')));
    }
}
