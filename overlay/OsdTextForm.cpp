/*
 * Runs a modal dialog that edits the list of ready-made crawl texts. The list widget is the only
 * store: the constructor fills it from the list file, texts() reads it back in row order, and
 * writeList() saves the whole list after every add, delete or edit. Texts are trimmed first, and
 * adding or editing refuses a text that is empty or already listed.
 */
#include "overlay/OsdTextForm.h"

#include "controls/AccessibleNames.h"
#include "i18n/Multilanguage.h"
#include "overlay/OsdTextList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TOsdTextForm::TOsdTextForm(QString listFile, const QString &programDir, QWidget *parent)
    : QDialog(parent), listFile_(std::move(listFile))
{
    setObjectName(QStringLiteral("TOsdTextForm"));
    setWindowTitle(QStringLiteral("字幕管理"));
    setModal(true);
    resize(520, 380);

    ListBoxOsd = new QListWidget(this);
    ListBoxOsd->setObjectName(QStringLiteral("ListBoxOsd"));
    auto *label = new QLabel(QStringLiteral("字幕内容："), this);
    label->setObjectName(QStringLiteral("LabelOsd"));
    EditOsd = new QLineEdit(this);
    EditOsd->setObjectName(QStringLiteral("EditOsd"));
    label->setBuddy(EditOsd);

    auto *buttons = new QHBoxLayout;
    // Turning off autoDefault keeps any of these buttons from acting as the dialog's default, so
    // Enter in EditOsd reaches SB_AddClick only through returnPressed.
    auto addButton = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    addButton(SB_Add, "SB_Add", QStringLiteral("添加"));
    addButton(SB_Del, "SB_Del", QStringLiteral("删除"));
    addButton(SB_Edit, "SB_Edit", QStringLiteral("编辑保存"));
    addButton(SB_Close, "SB_Close", QStringLiteral("关闭"));

    auto *edit = new QHBoxLayout;
    edit->addWidget(label);
    edit->addWidget(EditOsd, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBoxOsd, 1);
    layout->addLayout(edit);
    layout->addLayout(buttons);

    connect(SB_Add, &QPushButton::clicked, this, &TOsdTextForm::SB_AddClick);
    connect(EditOsd, &QLineEdit::returnPressed, this, &TOsdTextForm::SB_AddClick);
    connect(SB_Del, &QPushButton::clicked, this, &TOsdTextForm::SB_DelClick);
    connect(SB_Edit, &QPushButton::clicked, this, &TOsdTextForm::SB_EditClick);
    // Closing only accepts the dialog; there is nothing to save here, because every change was
    // written as it was made.
    connect(SB_Close, &QPushButton::clicked, this, &QDialog::accept);
    // A double click copies the row's text into the edit box, so it can be changed and saved over
    // the current row with SB_Edit.
    connect(ListBoxOsd, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { EditOsd->setText(item->text()); });

    AttachMultilanguage(this, programDir);
    // The operator's texts, after the language step, which would otherwise take them for designed items.
    ListBoxOsd->addItems(LoadOsdTextList(listFile_));
    NameControlsForAccessibility(this);
}

QStringList TOsdTextForm::texts() const
{
    QStringList list;
    for (int i = 0; i < ListBoxOsd->count(); ++i)
        list << ListBoxOsd->item(i)->text();
    return list;
}

bool TOsdTextForm::listed(const QString &text) const
{
    // The match is exact and case-sensitive and checks every row, the current row included.
    return !ListBoxOsd->findItems(text, Qt::MatchExactly).isEmpty();
}

void TOsdTextForm::writeList()
{
    SaveOsdTextList(listFile_, texts());
}

void TOsdTextForm::SB_AddClick()
{
    const QString text = EditOsd->text().trimmed();
    // An empty or already listed text is dropped silently, and the edit box keeps what was typed.
    if (text.isEmpty() || listed(text))
        return;
    ListBoxOsd->addItem(text);
    // The new row becomes current, so Delete and Edit act on it next.
    ListBoxOsd->setCurrentRow(ListBoxOsd->count() - 1);
    EditOsd->clear();
    writeList();
}

void TOsdTextForm::SB_DelClick()
{
    const int row = ListBoxOsd->currentRow();
    if (row < 0)
        return;
    delete ListBoxOsd->takeItem(row);
    // The selection stays at the same index, or moves to the new last row. For example, deleting
    // row 2 of 3 gives min(2, 1) = 1. Emptying the list gives -1, which leaves no current row.
    ListBoxOsd->setCurrentRow(std::min(row, ListBoxOsd->count() - 1));
    writeList();
}

void TOsdTextForm::SB_EditClick()
{
    const QString text = EditOsd->text().trimmed();
    const int row = ListBoxOsd->currentRow();
    // An edit needs a current row. An edit that would put back the same text, or repeat another
    // row, is refused.
    if (text.isEmpty() || row < 0 || listed(text))
        return;
    ListBoxOsd->item(row)->setText(text);
    EditOsd->clear();
    writeList();
}
