#include "controls/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

QString withoutAccelerators(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text.trimmed();
}

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabWidget *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w);
}

// Qt's own parts of a control (a spin box's edit field, a combo box's list) keep theirs.
bool ownPart(const QWidget *w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

}  // namespace

void NameControlsForAccessibility(QWidget *root)
{
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QLabel *label : root->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && buddy->accessibleName().isEmpty() && !withoutAccelerators(label->text()).isEmpty())
            buddy->setAccessibleName(withoutAccelerators(label->text()));
    }
    for (QWidget *w : widgets) {
        if (!w->accessibleName().isEmpty() || ownPart(w) || !isControl(w))
            continue;
        QString name;
        if (const auto *button = qobject_cast<QAbstractButton *>(w))
            name = withoutAccelerators(button->text());
        else if (const auto *group = qobject_cast<QGroupBox *>(w))
            name = withoutAccelerators(group->title());
        if (name.isEmpty())
            name = w->objectName();
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
    // The pages of a page control carry the captions of their tabs.
    for (QTabWidget *pages : root->findChildren<QTabWidget *>()) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i)->accessibleName().isEmpty())
                pages->widget(i)->setAccessibleName(withoutAccelerators(pages->tabText(i)));
        }
    }
    // Whatever else has a design name and no name yet (panels, labels that
    // show no text until the station fills them) is found by its design name.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->accessibleName().isEmpty() || ownPart(w) || w->objectName().isEmpty())
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        const QString text = label ? withoutAccelerators(label->text()) : QString();
        w->setAccessibleName(text.isEmpty() ? w->objectName() : text);
    }
}
