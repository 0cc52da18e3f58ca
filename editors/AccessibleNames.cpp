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
        QString name = label->text();
        name.remove(QLatin1Char('&'));
        while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
            name.chop(1);
        field->setAccessibleName(name.trimmed());
    }
}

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
