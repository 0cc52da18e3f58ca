#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QDateEdit;
class QListWidget;
class QPushButton;

// TSelectCopyDateForm, "选择日期列表": the dates a schedule day is copied to.
// The operator picks a date and adds it; a double click removes a listed date.
// OK closes only when at least one date is listed. Dates are "yyyy-mm-dd".
class TSelectCopyDateForm : public QDialog {
    Q_OBJECT
public:
    TSelectCopyDateForm(const QDate &today, QWidget *parent = nullptr);

    QDateEdit *DTP_Date = nullptr;
    QPushButton *SB_AddDate = nullptr;
    QListWidget *LB_Dates = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    QStringList dates() const;

private:
    void addPickedDate();
};
