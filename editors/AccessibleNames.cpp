#include "editors/AccessibleNames.h"

#include <QLabel>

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
