#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// TOsdTextForm, "字幕管理": keeps the ready-made crawl texts of the text list
// file. Every change is written to the file at once; a failed write is ignored
// and the list goes on with what it holds.
class TOsdTextForm : public QDialog {
    Q_OBJECT
public:
    TOsdTextForm(QString listFile, const QString &programDir, QWidget *parent = nullptr);

    QListWidget *ListBoxOsd = nullptr;
    QLineEdit *EditOsd = nullptr;
    QPushButton *SB_Add = nullptr;
    QPushButton *SB_Del = nullptr;
    QPushButton *SB_Edit = nullptr;
    QPushButton *SB_Close = nullptr;

    QStringList texts() const;

private:
    void SB_AddClick();
    void SB_DelClick();
    void SB_EditClick();
    bool listed(const QString &text) const;
    void writeList();

    QString listFile_;
};
