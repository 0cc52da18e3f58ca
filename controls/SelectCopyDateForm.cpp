/*
 * Builds the date list dialog in code: the date editor with its label and add button in a row, the
 * list below, and OK and Cancel at the bottom right. Adding formats the picked date as yyyy-MM-dd
 * and skips a date already listed. dates() returns the list's texts in the order they were added,
 * not sorted.
 */
#include "controls/SelectCopyDateForm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelectCopyDateForm::TSelectCopyDateForm(const QDate &today, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSelectCopyDateForm"));
    setWindowTitle(QStringLiteral("选择日期列表"));
    setModal(true);

    DTP_Date = new QDateEdit(today, this);
    DTP_Date->setObjectName(QStringLiteral("DTP_Date"));
    DTP_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP_Date->setCalendarPopup(true);
    auto *label = new QLabel(QStringLiteral("日期："), this);
    label->setObjectName(QStringLiteral("LabelDate"));
    // The buddy ties the caption to the date editor, so the label's accelerator moves focus there.
    label->setBuddy(DTP_Date);
    SB_AddDate = new QPushButton(QStringLiteral("添加"), this);
    SB_AddDate->setObjectName(QStringLiteral("SB_AddDate"));
    // Without auto-default the add button does not become the default button that Enter presses
    // when it has focus.
    SB_AddDate->setAutoDefault(false);
    LB_Dates = new QListWidget(this);
    LB_Dates->setObjectName(QStringLiteral("LB_Dates"));
    LB_Dates->setAccessibleName(LB_Dates->objectName());
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *pick = new QHBoxLayout;
    pick->addWidget(label);
    pick->addWidget(DTP_Date, 1);
    pick->addWidget(SB_AddDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pick);
    layout->addWidget(LB_Dates, 1);
    layout->addLayout(buttons);

    connect(SB_AddDate, &QPushButton::clicked, this, &TSelectCopyDateForm::addPickedDate);
    // Deleting the item takes it out of the list.
    connect(LB_Dates, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) { delete item; });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // With an empty list OK does nothing and the dialog stays open.
        if (LB_Dates->count() > 0)
            accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectCopyDateForm::addPickedDate()
{
    const QString date = DTP_Date->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The text is compared exactly; with one fixed format, a date matches only itself.
    if (LB_Dates->findItems(date, Qt::MatchExactly).isEmpty())
        LB_Dates->addItem(date);
}

QStringList TSelectCopyDateForm::dates() const
{
    QStringList list;
    for (int i = 0; i < LB_Dates->count(); ++i)
        list << LB_Dates->item(i)->text();
    return list;
}
