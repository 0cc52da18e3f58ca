#include "editors/AccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QTabWidget>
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

namespace {

QString withoutMnemonic(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
}

}  // namespace

void NameControlsForAccessibility(QWidget *window)
{
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    QHash<QWidget *, QString> labelled;
    for (QWidget *widget : widgets) {
        if (const auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            labelled.insert(label->buddy(), withoutMnemonic(label->text()));
    }
    // The pages of a page control carry the captions of their tabs.
    for (QWidget *widget : widgets) {
        if (auto *pages = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->widget(i)->accessibleName().isEmpty())
                    pages->widget(i)->setAccessibleName(withoutMnemonic(pages->tabText(i)));
            }
        }
    }
    for (QWidget *widget : widgets) {
        if (!widget->accessibleName().isEmpty() || widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString name;
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            name = withoutMnemonic(button->text());
        else if (const auto *group = qobject_cast<QGroupBox *>(widget))
            name = withoutMnemonic(group->title());
        else if (const auto *label = qobject_cast<QLabel *>(widget))
            name = label->text();
        if (name.trimmed().isEmpty())
            name = labelled.value(widget);
        if (name.trimmed().isEmpty())
            name = widget->objectName();
        widget->setAccessibleName(name);
    }
}
