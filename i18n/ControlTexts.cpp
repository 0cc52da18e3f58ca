#include "i18n/ControlTexts.h"

#include "controls/PanelStatusBar.h"
#include "i18n/CommaText.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <optional>

// Which widgets carry which texts, in the one place that knows it.
//
//   kind                               widget                                      keys after the name
//   label, static text                 QLabel that shows text                      .Caption .Hint
//   button of any kind, check box,     QAbstractButton                             .Caption .Hint
//     radio button
//   group box                          QGroupBox                                   .Caption .Hint
//   radio group                        QGroupBox holding unnamed radio buttons     .Caption .Hint .Items.CommaText
//   page of a page control             a page of a QTabWidget                      .Caption .Hint
//   menu item                          QAction shown in a menu or menu bar;        .Caption .hint
//                                        QMenu shown as a submenu or top menu
//   action                             any other QAction                           .Caption .Hint
//   list view, tree view               QTreeView, QTreeWidget                      .Columns[i].Caption .Hint
//   data grid                          QTableView                                  .Columns[i].Title.Caption .Hint
//   status bar                         PanelStatusBar                              .Panels[i].Text
//   labelled edit                      QLineEdit with an unnamed buddy QLabel      .EditLabel.Caption .EditLabel.Hint .Hint
//   combo box, list box,               QComboBox, QListWidget                      .Items.CommaText .Hint
//     check list box
//   panel, any other widget            QWidget                                     .Hint
//   control inside an embedded frame   any of the above under a widget marked      the same, behind
//                                        with MarkEmbeddedFrame (LanguageSection.h)  "<frame name>."
//
// A hint is a widget's tool tip; the generator writes it only when there is one.
// Panels carry no caption here: a panel that shows a text is a QLabel.

namespace {

const QString kCaption = QStringLiteral(".Caption");
const QString kHint = QStringLiteral(".Hint");
const QString kMenuHint = QStringLiteral(".hint");
const QString kItems = QStringLiteral(".Items.CommaText");
const QString kEditLabelCaption = QStringLiteral(".EditLabel.Caption");
const QString kEditLabelHint = QStringLiteral(".EditLabel.Hint");

bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The index in a key such as ".Columns[3].Caption"; -1 when the key has another form.
int indexIn(const QString &key, QLatin1String head, QLatin1String tail)
{
    if (!key.startsWith(head, Qt::CaseInsensitive) || !key.endsWith(tail, Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int index = QStringView(key).mid(head.size(), key.size() - head.size() - tail.size()).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

QString columnKey(int index)
{
    return QStringLiteral(".Columns[%1].Caption").arg(index);
}

QString gridColumnKey(int index)
{
    return QStringLiteral(".Columns[%1].Title.Caption").arg(index);
}

QString panelKey(int index)
{
    return QStringLiteral(".Panels[%1].Text").arg(index);
}

// An action's tool tip repeats its text unless one was set of its own.
QString ownToolTip(const QAction *action)
{
    QString stripped = action->text();
    stripped.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < stripped.size(); ++i) {
        if (stripped.at(i) == QLatin1Char('&'))
            stripped.remove(i, 1);
    }
    const QString tip = action->toolTip();
    return tip == stripped.trimmed() ? QString() : tip;
}

bool shownInMenu(const QAction *action)
{
    for (const QObject *holder : action->associatedObjects()) {
        if (qobject_cast<const QMenu *>(holder) || qobject_cast<const QMenuBar *>(holder))
            return true;
    }
    return false;
}

QTabWidget *pagesHolding(const QWidget *page)
{
    const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
    auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return pages && pages->indexOf(const_cast<QWidget *>(page)) >= 0 ? pages : nullptr;
}

QList<QRadioButton *> radioItems(const QGroupBox *group)
{
    QList<QRadioButton *> items;
    for (QRadioButton *button : group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName().isEmpty())
            items << button;
    }
    return items;
}

QLabel *editLabelOf(const QLineEdit *edit)
{
    if (!edit->parentWidget())
        return nullptr;
    for (QLabel *label : edit->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == edit && label->objectName().isEmpty())
            return label;
    }
    return nullptr;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList listItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

void replaceComboItems(QComboBox *combo, const QStringList &items)
{
    const QSignalBlocker quiet(combo);
    const int current = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(current < items.size() ? current : -1);
}

void replaceListItems(QListWidget *list, const QStringList &items)
{
    const QSignalBlocker quiet(list);
    const int current = list->currentRow();
    QList<std::optional<Qt::CheckState>> checks;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        checks << (item->flags() & Qt::ItemIsUserCheckable ? std::optional(item->checkState()) : std::nullopt);
    }
    const bool checkList = !checks.isEmpty() && checks.front().has_value();
    list->clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items[i], list);
        if (checkList)
            item->setCheckState(i < checks.size() && checks[i] ? *checks[i] : Qt::Unchecked);
    }
    list->setCurrentRow(current < items.size() ? current : -1);
}

// Items past the new list's end go, missing ones join the group's layout; the checked one stays checked.
void replaceRadioItems(QGroupBox *group, const QStringList &items)
{
    QList<QRadioButton *> buttons = radioItems(group);
    for (int i = 0; i < buttons.size(); ++i) {
        if (i < items.size())
            buttons[i]->setText(items[i]);
        else
            delete buttons[i];
    }
    for (qsizetype i = buttons.size(); i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], group);
        if (group->layout())
            group->layout()->addWidget(button);
        button->setVisible(group->isVisible());
    }
}

QList<ControlText> columnTexts(const QAbstractItemView *view, QString (*key)(int))
{
    QList<ControlText> texts;
    if (const QAbstractItemModel *model = view->model()) {
        for (int i = 0; i < model->columnCount(); ++i)
            texts.append({key(i), model->headerData(i, Qt::Horizontal).toString()});
    }
    return texts;
}

void writeColumn(QAbstractItemView *view, int index, const QString &text)
{
    if (QAbstractItemModel *model = view->model(); model && index < model->columnCount())
        model->setHeaderData(index, Qt::Horizontal, text);
}

QList<ControlText> actionTexts(const QAction *action)
{
    if (action->isSeparator())
        return {};
    const QString hint = ownToolTip(action);
    return {{kCaption, action->text()}, {shownInMenu(action) ? kMenuHint : kHint, hint, !hint.isEmpty()}};
}

void writeAction(QAction *action, const QString &key, const QString &text)
{
    if (action->isSeparator())
        return;
    if (sameKey(key, kCaption))
        action->setText(text);
    else if (sameKey(key, kHint))
        action->setToolTip(text);
}

QList<ControlText> widgetTexts(const QWidget *widget)
{
    QList<ControlText> texts;
    auto caption = [&texts](const QString &text) { texts.append({kCaption, text}); };

    if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
        // A pop-up menu is not an item of any menu; only its items carry texts.
        if (menu->menuAction()->associatedObjects().isEmpty())
            return {};
        const QString hint = ownToolTip(menu->menuAction());
        return {{kCaption, menu->title()}, {kMenuHint, hint, !hint.isEmpty()}};
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->pixmap().isNull())
            caption(label->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        caption(button->text());
    } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        caption(group->title());
        if (const QList<QRadioButton *> items = radioItems(group); !items.isEmpty()) {
            QStringList captions;
            for (const QRadioButton *item : items)
                captions << item->text();
            texts.append({kItems, JoinCommaText(captions)});
        }
    } else if (const QTabWidget *pages = pagesHolding(widget)) {
        caption(pages->tabText(pages->indexOf(const_cast<QWidget *>(widget))));
    } else if (const auto *grid = qobject_cast<const QTableView *>(widget)) {
        texts += columnTexts(grid, gridColumnKey);
    } else if (const auto *list = qobject_cast<const QTreeView *>(widget)) {
        texts += columnTexts(list, columnKey);
    } else if (const auto *bar = qobject_cast<const PanelStatusBar *>(widget)) {
        for (int i = 0; i < bar->panelCount(); ++i)
            texts.append({panelKey(i), bar->panelText(i)});
        return texts;
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        if (const QLabel *editLabel = editLabelOf(edit)) {
            texts.append({kEditLabelCaption, editLabel->text()});
            texts.append({kEditLabelHint, editLabel->toolTip(), !editLabel->toolTip().isEmpty()});
        }
    } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
        texts.append({kItems, JoinCommaText(comboItems(combo))});
    } else if (const auto *items = qobject_cast<const QListWidget *>(widget)) {
        texts.append({kItems, JoinCommaText(listItems(items))});
    }
    texts.append({kHint, widget->toolTip(), !widget->toolTip().isEmpty()});
    return texts;
}

void writeWidget(QWidget *widget, const QString &key, const QString &text)
{
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        if (sameKey(key, kCaption))
            menu->setTitle(text);
        else if (sameKey(key, kHint))
            menu->menuAction()->setToolTip(text);
        return;
    }
    if (auto *bar = qobject_cast<PanelStatusBar *>(widget)) {
        if (const int index = indexIn(key, QLatin1String(".Panels["), QLatin1String("].Text")); index >= 0)
            bar->setPanelText(index, text);
        return;
    }
    if (sameKey(key, kHint)) {
        widget->setToolTip(text);
        return;
    }

    if (sameKey(key, kCaption)) {
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull())
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            group->setTitle(text);
        else if (QTabWidget *pages = pagesHolding(widget))
            pages->setTabText(pages->indexOf(widget), text);
    } else if (sameKey(key, kItems)) {
        const QStringList items = SplitProfileCommaText(text);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            replaceComboItems(combo, items);
        else if (auto *list = qobject_cast<QListWidget *>(widget))
            replaceListItems(list, items);
        else if (auto *group = qobject_cast<QGroupBox *>(widget); group && !radioItems(group).isEmpty())
            replaceRadioItems(group, items);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (QLabel *label = editLabelOf(edit); label && sameKey(key, kEditLabelCaption))
            label->setText(text);
        else if (label && sameKey(key, kEditLabelHint))
            label->setToolTip(text);
    } else if (auto *grid = qobject_cast<QTableView *>(widget)) {
        writeColumn(grid, indexIn(key, QLatin1String(".Columns["), QLatin1String("].Title.Caption")), text);
    } else if (auto *list = qobject_cast<QTreeView *>(widget)) {
        writeColumn(list, indexIn(key, QLatin1String(".Columns["), QLatin1String("].Caption")), text);
    }
}

}  // namespace

QList<ControlText> ReadControlTexts(const QObject *control)
{
    if (const auto *action = qobject_cast<const QAction *>(control))
        return actionTexts(action);
    if (const auto *widget = qobject_cast<const QWidget *>(control))
        return widgetTexts(widget);
    return {};
}

void WriteControlText(QObject *control, const QString &key, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(control))
        writeAction(action, key, text);
    else if (auto *widget = qobject_cast<QWidget *>(control))
        writeWidget(widget, key, text);
}

void CopyControlTexts(QWidget *from, QWidget *to)
{
    QList<QObject *> sources{from};
    sources += from->findChildren<QObject *>();
    QList<QObject *> targets{to};
    targets += to->findChildren<QObject *>();
    // Controls pair up by position, so only trees of the same shape are copied.
    const bool sameShape = sources.size() == targets.size()
        && std::equal(sources.begin(), sources.end(), targets.begin(),
                      [](const QObject *a, const QObject *b) { return a->metaObject() == b->metaObject(); });
    if (!sameShape)
        return;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QList<ControlText> wanted = ReadControlTexts(sources[i]);
        const QList<ControlText> present = ReadControlTexts(targets[i]);
        for (const ControlText &text : wanted) {
            const bool same = std::any_of(present.begin(), present.end(), [&text](const ControlText &p) {
                return p.key == text.key && p.text == text.text;
            });
            if (!same)
                WriteControlText(targets[i], text.key, text.text);
        }
    }
}
