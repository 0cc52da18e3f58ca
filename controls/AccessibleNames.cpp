#include "controls/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// What a widget's name and description were taken from, kept on the widget.
const char *const kNameSource = "accessibleNameSource";
const char *const kNameWording = "accessibleNameWording";
const char *const kNameGroup = "accessibleNameGroup";
const char *const kNameGiven = "accessibleNameGiven";
const char *const kDescriptionSource = "accessibleDescriptionSource";
const char *const kDescriptionGiven = "accessibleDescriptionGiven";

QString withoutAccelerators(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text.trimmed();
}

QString withoutColon(QString text)
{
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

QTabWidget *pagesHolding(const QWidget *page)
{
    const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
    auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return pages && pages->indexOf(const_cast<QWidget *>(page)) >= 0 ? pages : nullptr;
}

QString shownText(const QObject *source, NameWording wording)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(source))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(source))
        text = button->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(source))
        text = group->title();
    else if (const auto *page = qobject_cast<const QWidget *>(source); page && pagesHolding(page))
        text = pagesHolding(page)->tabText(pagesHolding(page)->indexOf(const_cast<QWidget *>(page)));
    text = withoutAccelerators(text);
    return wording == NameWording::WithoutColon ? withoutColon(text) : text;
}

QObject *objectProperty(const QWidget *w, const char *name)
{
    return w->property(name).value<QObject *>();
}

// A name taken from a text stays the one taken until somebody names the control otherwise.
bool nameFollowsText(const QWidget *w)
{
    return objectProperty(w, kNameSource) && w->accessibleName() == w->property(kNameGiven).toString();
}

void takeName(QWidget *w)
{
    const auto wording = NameWording(w->property(kNameWording).toInt());
    QString name = shownText(objectProperty(w, kNameSource), wording);
    if (name.isEmpty())
        name = w->objectName();
    if (const QObject *group = objectProperty(w, kNameGroup); group && !shownText(group, wording).isEmpty())
        name = shownText(group, NameWording::AsShown) + QLatin1Char(' ') + name;
    w->setAccessibleName(name);
    w->setProperty(kNameGiven, name);
}

void takeDescription(QWidget *w)
{
    const QString description = shownText(objectProperty(w, kDescriptionSource), NameWording::WithoutColon);
    w->setAccessibleDescription(description);
    w->setProperty(kDescriptionGiven, description);
}

QGroupBox *enclosingGroup(const QWidget *w)
{
    for (QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto *group = qobject_cast<QGroupBox *>(outer); group && !group->title().isEmpty())
            return group;
    }
    return nullptr;
}

// The page of a page control a widget is on; null for one on no page.
const QWidget *pageOf(const QWidget *w)
{
    for (const QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget()) {
        if (pagesHolding(outer))
            return outer;
    }
    return nullptr;
}

// Two fields on one page that read alike ("Y:" of the picture, "Y:" of the
// crawl) are told apart by the groups they sit in.
void distinguishAlikeNames(QWidget *root)
{
    QHash<std::pair<const QWidget *, QString>, QList<QWidget *>> byName;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (nameFollowsText(w) && !objectProperty(w, kNameGroup))
            byName[{pageOf(w), w->accessibleName()}] << w;
    }
    for (const QList<QWidget *> &alike : std::as_const(byName)) {
        if (alike.size() < 2)
            continue;
        for (QWidget *w : alike) {
            if (QGroupBox *group = enclosingGroup(w)) {
                w->setProperty(kNameGroup, QVariant::fromValue<QObject *>(group));
                takeName(w);
            }
        }
    }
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

void NameAfterText(QWidget *control, QObject *source, NameWording wording)
{
    control->setProperty(kNameSource, QVariant::fromValue<QObject *>(source));
    control->setProperty(kNameWording, int(wording));
    control->setProperty(kNameGroup, QVariant());
    takeName(control);
}

void DescribeAfterText(QWidget *control, QObject *source)
{
    control->setProperty(kDescriptionSource, QVariant::fromValue<QObject *>(source));
    takeDescription(control);
}

void NameControlsForAccessibility(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!buddy || ownPart(buddy))
            continue;
        // A value beside its caption is read as it stands, with the caption for context.
        if (qobject_cast<QLabel *>(buddy)) {
            if (buddy->accessibleDescription().isEmpty())
                DescribeAfterText(buddy, label);
        } else if (buddy->accessibleName().isEmpty() && !shownText(label, NameWording::AsShown).isEmpty()) {
            NameAfterText(buddy, label);
        }
    }
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->accessibleName().isEmpty() || ownPart(w) || !isControl(w))
            continue;
        // Buttons are read by their captions as they stand; a group box's title
        // is not its name to every reader, so it is given and follows the title.
        if (!shownText(w, NameWording::AsShown).isEmpty()) {
            if (qobject_cast<QGroupBox *>(w))
                NameAfterText(w, w);
            continue;
        }
        if (!w->objectName().isEmpty())
            w->setAccessibleName(w->objectName());
    }
    // The pages of a page control carry the captions of their tabs.
    for (QTabWidget *pages : root->findChildren<QTabWidget *>()) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i)->accessibleName().isEmpty())
                NameAfterText(pages->widget(i), pages->widget(i));
        }
    }
    // Whatever else has a design name and no name yet (panels, pictures) is
    // found by it; labels are read by the text they show.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->accessibleName().isEmpty() || ownPart(w) || w->objectName().isEmpty() || qobject_cast<QLabel *>(w))
            continue;
        if (isControl(w) && !shownText(w, NameWording::AsShown).isEmpty())
            continue;
        w->setAccessibleName(w->objectName());
    }
    distinguishAlikeNames(root);
}

void RefreshAccessibleNames(QWidget *root)
{
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (nameFollowsText(w))
            takeName(w);
        if (objectProperty(w, kDescriptionSource) &&
            w->accessibleDescription() == w->property(kDescriptionGiven).toString())
            takeDescription(w);
    }
    distinguishAlikeNames(root);
}
