#pragma once

#include "data/OperatorAccounts.h"

#include <QDialog>

#include <vector>

class Clock;
class OperatorMessages;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDM;

// TUserForm, "用户管理": the operator accounts in a grid, and fields to add,
// change and delete them. Passwords are never shown or read back: the grid's
// password column shows asterisks, and a double click copies only the name
// and the rights into the fields. Database errors are reported; a change that
// fails leaves the table as it was.
class TUserForm : public QDialog {
    Q_OBJECT
public:
    TUserForm(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent = nullptr);

    QTableWidget *DBGridUser = nullptr;     // 用户名, 密码, 权限, 创建日期
    QLineEdit *EditUser = nullptr;
    QLineEdit *EditPassword = nullptr;
    QComboBox *CB_Popedom = nullptr;        // 普通用户, 超级用户
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnClose = nullptr;

    const std::vector<OperatorAccount> &accounts() const { return accounts_; }

protected:
    // The rights column shows the rights choice's texts, which the language step may have replaced.
    void showEvent(QShowEvent *event) override;

private:
    QString rightsText(int popedom) const;
    void reload(qint64 keepId);
    void DBGridUserDblClick(int row);
    bool fieldsFilled();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    bool reportFailure(const AccountChange &change);

    // The shared library's server is away: the accounts can be neither read nor changed.
    bool serverAway() const;

    const TDM &dm_;
    OperatorAccounts accountsTable_;
    OperatorMessages &messages_;
    const Clock &clock_;
    std::vector<OperatorAccount> accounts_;
};
