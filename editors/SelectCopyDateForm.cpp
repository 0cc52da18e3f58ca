/*
 * A modal dialog that collects a list of distinct dates for a copy. The date editor opens on the
 * given day, BtnAddClick appends the picked date's text unless the list already holds it, and a
 * double click deletes an entry. dates() parses each entry with "yyyy-MM-dd", so the text DateText
 * writes has to be in that form for both the duplicate check and the parse to work.
 */
#include "editors/SelectCopyDateForm.h"

#include "data/DateTimeText.h"
#include "editors/AccessibleNames.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

TSelectCopyDateForm::TSelectCopyDateForm(const QDate &today, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSelectCopyDateForm"));
    setWindowTitle(QStringLiteral("选择日期列表"));
    setModal(true);

    DTP_Date = new QDateEdit(today, this);
    DTP_Date->setObjectName(QStringLiteral("DTP_Date"));
    DTP_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP_Date->setCalendarPopup(true);
    BtnAdd = new QPushButton(QStringLiteral("添加"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    // With auto-default off on every button, none of them becomes the default, so Enter does not
    // press one.
    BtnAdd->setAutoDefault(false);
    LB_Dates = new QListWidget(this);
    LB_Dates->setObjectName(QStringLiteral("LB_Dates"));
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(DTP_Date, 0, 0);
    layout->addWidget(BtnAdd, 0, 1);
    layout->addWidget(LB_Dates, 1, 0, 1, 2);
    layout->addWidget(BtnOK, 2, 0);
    layout->addWidget(BtnCancel, 2, 1);

    connect(BtnAdd, &QPushButton::clicked, this, &TSelectCopyDateForm::BtnAddClick);
    connect(BtnOK, &QPushButton::clicked, this, &TSelectCopyDateForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Deleting the item also takes it out of the list widget.
    connect(LB_Dates, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) { delete item; });
    NameUncaptionedControls(this);
}

void TSelectCopyDateForm::BtnAddClick()
{
    const QString text = DateText(DTP_Date->date());
    // The exact text match keeps each date at most once: adding the same day twice leaves a single
    // entry.
    if (LB_Dates->findItems(text, Qt::MatchExactly).isEmpty())
        LB_Dates->addItem(text);
}

void TSelectCopyDateForm::BtnOKClick()
{
    // With an empty list, OK does nothing and the dialog stays open; only Cancel leaves without
    // dates.
    if (LB_Dates->count() > 0)
        accept();
}

QList<QDate> TSelectCopyDateForm::dates() const
{
    QList<QDate> listed;
    for (int i = 0; i < LB_Dates->count(); ++i)
        listed << QDate::fromString(LB_Dates->item(i)->text(), QStringLiteral("yyyy-MM-dd"));
    return listed;
}
