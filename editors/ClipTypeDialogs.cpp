/*
 * Builds two small modal dialogs for clip types: one asks for a single type name, and the other
 * reorders a list of types. Each builds its widgets first, then loads the language file and names
 * its fields by their labels through applyLanguage; the sort form adds its types only after that.
 */
#include "editors/ClipTypeDialogs.h"

#include "editors/AccessibleNames.h"
#include "i18n/Multilanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(QWidget *owner, const char *name, const QString &caption, QBoxLayout *row)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter triggers only the button made default, not whichever button has
    // focus.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

void applyLanguage(QWidget *window, const QString &programDir)
{
    if (!programDir.isEmpty())
        AttachMultilanguage(window, programDir);
    // Runs even without a language file, so fields are named from their built-in labels.
    NameFieldsByTheirLabels(window);
}

}  // namespace

TClipEditForm::TClipEditForm(const QString &programDir, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TClipEditForm"));
    setWindowTitle(QStringLiteral("节目类型【添加】"));
    setModal(true);

    LabelPrompt = new QLabel(QStringLiteral("请输入新的节目类型："), this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    EditType = new QLineEdit(this);
    EditType->setObjectName(QStringLiteral("EditType"));
    LabelPrompt->setBuddy(EditType);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"), buttons);
    BtnOK->setDefault(true);
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"), buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelPrompt);
    layout->addWidget(EditType);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    applyLanguage(this, programDir);
}

QString TClipEditForm::ask(const QString &caption, const QString &prompt, const QString &text)
{
    setWindowTitle(caption);
    LabelPrompt->setText(prompt);
    // The prompt label has changed, so the fields are named again from its new text.
    NameFieldsByTheirLabels(this);
    EditType->setText(text);
    EditType->selectAll();
    EditType->setFocus();
    // Cancel and a name made only of spaces both give an empty result.
    if (exec() != QDialog::Accepted)
        return QString();
    return EditType->text().trimmed();
}

TClipSortForm::TClipSortForm(const QStringList &types, const QString &programDir, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TClipSortForm"));
    setWindowTitle(QStringLiteral("类型排序"));
    setModal(true);

    LB_ClipTypes = new QListWidget(this);
    LB_ClipTypes->setObjectName(QStringLiteral("LB_ClipTypes"));
    LB_ClipTypes->setAccessibleName(QStringLiteral("LB_ClipTypes"));

    auto *side = new QVBoxLayout;
    BtnUp = button(this, "BtnUp", QStringLiteral("向上"), side);
    BtnDown = button(this, "BtnDown", QStringLiteral("向下"), side);
    side->addStretch();
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"), side);
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"), side);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(LB_ClipTypes, 1);
    layout->addLayout(side);

    connect(BtnUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(BtnDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list's items are the types themselves, not texts to translate.
    applyLanguage(this, programDir);
    LB_ClipTypes->addItems(types);
    // The first type is selected so Up and Down work at once; an empty list selects nothing, and
    // move then does nothing.
    LB_ClipTypes->setCurrentRow(types.isEmpty() ? -1 : 0);
}

void TClipSortForm::move(int by)
{
    const int row = LB_ClipTypes->currentRow();
    const int to = row + by;
    // Moves stop at either end: row 0 by -1, or the last row by +1, leaves the list unchanged.
    if (row < 0 || to < 0 || to >= LB_ClipTypes->count())
        return;
    QListWidgetItem *item = LB_ClipTypes->takeItem(row);
    // takeItem removes the item without deleting it, so it can be inserted again; row 2 moved by
    // -1 lands at row 1.
    LB_ClipTypes->insertItem(to, item);
    LB_ClipTypes->setCurrentRow(to);
}

QStringList TClipSortForm::types() const
{
    QStringList names;
    // Read in list order, so the result is the order the operator arranged.
    for (int i = 0; i < LB_ClipTypes->count(); ++i)
        names << LB_ClipTypes->item(i)->text();
    return names;
}
