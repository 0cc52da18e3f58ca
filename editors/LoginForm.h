#pragma once

#include <QDialog>

class Clock;
class OperatorMessages;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM;

// TLoginForm, "系统登陆": user name and password, checked by CheckLogin.
// "确定" is enabled only while both fields hold text. The window's close box
// never closes it; only a successful login or a cancel allowed by
// ExitOnCancel does.
//
// On a library without any operator account it asks for the first super
// user's name and password (typed twice) and creates that account, so that a
// new station never locks its operators out and has no built-in account.
class TLoginForm : public QDialog {
    Q_OBJECT
public:
    TLoginForm(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent = nullptr);

    bool ExitOnCancel = false;  // set by the caller: cancel closes the dialog (and the caller ends the program)
    bool Accepted = false;      // the dialog may close
    int Popedom = -1;           // rights of the account that logged in
    void setEnglishInterface(bool english) { english_ = english; }
    bool createsFirstAccount() const { return firstAccount_; }

    QLineEdit *EditUser = nullptr;
    QLineEdit *EditPassword = nullptr;
    QLineEdit *EditConfirm = nullptr;   // first account only
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

public slots:
    void reject() override;     // Escape and "取消"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void EditChange();
    void EditUserReturnPressed();
    void EditPasswordReturnPressed();
    void BtnOKClick();
    void createFirstAccount();
    void refuse(const QString &text);

    TDM &dm_;
    OperatorMessages &messages_;
    const Clock &clock_;
    bool english_ = false;
    bool firstAccount_ = false;
};
