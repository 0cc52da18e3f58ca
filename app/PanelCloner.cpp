/*
 * Copies a designed channel panel beside its template. The builder makes a fresh, parentless
 * panel, and each named object in it takes a name still free in the template's window. The
 * template's page captions, column widths and translated texts then carry over, and only then is
 * the copy put under the template's parent. Tab widgets and tree views are paired by their
 * position in the findChildren results of the two panels.
 */
#include "app/PanelCloner.h"

#include "i18n/ControlTexts.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

namespace {

// A name counts as taken when the window itself or any object below it carries it; the clone is
// not yet in the window, so only the template's side is checked.
bool nameTaken(const QWidget *window, const QString &name)
{
    return window->objectName() == name || window->findChild<QObject *>(name) != nullptr;
}

QString firstFreeName(const QWidget *window, const QString &name)
{
    if (!nameTaken(window, name))
        return name;
    // Example: with "LabelTitle" and "LabelTitle1" taken, the loop tries 1, then 2, and returns
    // "LabelTitle2".
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!nameTaken(window, candidate))
            return candidate;
    }
}

// What the window may have changed on the template before copying it: column widths and page captions.
void copyAdjustments(const QWidget *from, QWidget *to)
{
    const auto sourcePages = from->findChildren<QTabWidget *>();
    const auto targetPages = to->findChildren<QTabWidget *>();
    for (int i = 0; i < sourcePages.size() && i < targetPages.size(); ++i) {
        for (int page = 0; page < sourcePages[i]->count() && page < targetPages[i]->count(); ++page)
            targetPages[i]->setTabText(page, sourcePages[i]->tabText(page));
    }

    const auto sourceViews = from->findChildren<QTreeView *>();
    const auto targetViews = to->findChildren<QTreeView *>();
    for (int i = 0; i < sourceViews.size() && i < targetViews.size(); ++i) {
        const QHeaderView *source = sourceViews[i]->header();
        // Widths are copied for as many columns as the source header has.
        for (int column = 0; column < source->count(); ++column)
            targetViews[i]->setColumnWidth(column, source->sectionSize(column));
    }
}

}  // namespace

QWidget *CloneChannelPanel(QWidget *templatePanel, const PanelBuilder &build)
{
    QWidget *clone = build();
    const QWidget *window = templatePanel->window();

    QList<QObject *> named{clone};
    named += clone->findChildren<QObject *>();
    for (QObject *object : named) {
        // Qt's own helper objects keep their names.
        if (!object->objectName().isEmpty() && !object->objectName().startsWith(QLatin1String("qt_")))
            object->setObjectName(firstFreeName(window, object->objectName()));
    }
    copyAdjustments(templatePanel, clone);
    // The template already carries the language's texts; the clone's builder made the designed ones.
    CopyControlTexts(templatePanel, clone);
    // The parent is set last, after renaming, so the clone's names never meet themselves in the
    // window during the search.
    clone->setParent(templatePanel->parentWidget());
    return clone;
}
