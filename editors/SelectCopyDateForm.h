#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QDateEdit;
class QListWidget;
class QPushButton;

// TSelectCopyDateForm, "选择日期列表": the dates a day's schedule is copied
// to. "添加" adds the picked date once; a double click removes a listed one;
// "确定" closes only when at least one date is listed.
class TSelectCopyDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectCopyDateForm(const QDate &today, QWidget *parent = nullptr);

    QList<QDate> dates() const;

    QDateEdit *DTP_Date = nullptr;
    QPushButton *BtnAdd = nullptr;
    QListWidget *LB_Dates = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void BtnAddClick();
    void BtnOKClick();
};
