/*
 * Login dialog for the station. The constructor counts operator accounts; only when the count is
 * exactly zero does it switch to first-account mode, which adds a confirm field and creates a
 * super user instead of checking one. EditChange keeps OK enabled only while every shown field has
 * text, and Return in a field moves focus forward or clicks OK. reject and closeEvent keep the
 * window open unless ExitOnCancel allows a cancel, Accepted is already set, or the program itself
 * asks it to close. The caller reads the outcome from Accepted and Popedom.
 */
#include "editors/LoginForm.h"
#include "i18n/LanguageTexts.h"

#include "platform/OperatorMessages.h"
#include "data/OperatorAccounts.h"
#include "data/TDM.h"
#include "platform/Clock.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// All three fields share this length limit of 16 characters.
constexpr int kFieldLength = 16;

QLineEdit *field(QWidget *parent, const char *name, bool password)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kFieldLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter is handled by the fields, never by a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

TLoginForm::TLoginForm(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent)
    : QDialog(parent), dm_(dm), messages_(messages), clock_(clock)
{
    setObjectName(QStringLiteral("TLoginForm"));
    setWindowTitle(QStringLiteral("系统登陆"));
    setModal(true);

    QString error;
    // A failed count yields nullopt, which value_or turns into -1. So only an exact count of 0
    // offers to create the first account, and a library that cannot be read never does.
    firstAccount_ = OperatorAccounts(dm_).count(error).value_or(-1) == 0;

    auto *layout = new QVBoxLayout(this);
    if (firstAccount_) {
        auto *note = new QLabel(QStringLiteral("还没有任何操作员帐号。\n请设定第一个超级用户的用户名和密码。"), this);
        note->setObjectName(QStringLiteral("LabelFirstAccount"));
        layout->addWidget(note);
    }
    auto *form = new QFormLayout;
    EditUser = field(this, "EditUser", false);
    EditPassword = field(this, "EditPassword", true);
    form->addRow(QStringLiteral("用户名："), EditUser);
    form->addRow(QStringLiteral("密  码："), EditPassword);
    if (firstAccount_) {
        EditConfirm = field(this, "EditConfirm", true);
        form->addRow(QStringLiteral("确认密码："), EditConfirm);
    }
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    // OK stays disabled until EditChange sees every field filled.
    BtnOK->setEnabled(false);

    // EditConfirm is null outside first-account mode and is skipped.
    for (QLineEdit *edit : {EditUser, EditPassword, EditConfirm}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, &TLoginForm::EditChange);
    }
    connect(EditUser, &QLineEdit::returnPressed, this, &TLoginForm::EditUserReturnPressed);
    connect(EditPassword, &QLineEdit::returnPressed, this, &TLoginForm::EditPasswordReturnPressed);
    if (EditConfirm)
        connect(EditConfirm, &QLineEdit::returnPressed, this, [this] {
            if (BtnOK->isEnabled())
                BtnOK->click();
        });
    connect(BtnOK, &QPushButton::clicked, this, &TLoginForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TLoginForm::reject);
    EditUser->setFocus();
}

void TLoginForm::showEvent(QShowEvent *event)
{
    // ExitOnCancel and the language are set by the caller after construction, so the cancel
    // caption is chosen when the dialog is shown.
    if (ExitOnCancel)
        BtnCancel->setText(english_ ? QStringLiteral("Exit") : QStringLiteral("关闭"));
    QDialog::showEvent(event);
}

void TLoginForm::EditChange()
{
    // The test is for any text, untrimmed, so a name of only spaces enables OK; createFirstAccount
    // trims the name and refuses it.
    bool filled = !EditUser->text().isEmpty() && !EditPassword->text().isEmpty();
    if (EditConfirm)
        filled = filled && !EditConfirm->text().isEmpty();
    BtnOK->setEnabled(filled);
}

void TLoginForm::EditUserReturnPressed()
{
    if (!EditUser->text().isEmpty())
        EditPassword->setFocus();
}

void TLoginForm::EditPasswordReturnPressed()
{
    if (EditPassword->text().isEmpty())
        return;
    if (EditConfirm)
        EditConfirm->setFocus();
    else if (BtnOK->isEnabled())
        BtnOK->click();
}

void TLoginForm::refuse(const QString &text)
{
    messages_.warning(this, windowTitle(), text);
    EditUser->setFocus();
}

void TLoginForm::BtnOKClick()
{
    // The enabled check is repeated so that a call reaching this slot while a field is empty does
    // nothing.
    if (!BtnOK->isEnabled())
        return;
    if (firstAccount_) {
        createFirstAccount();
        return;
    }
    int rights = -1;
    // CheckLogin fills rights on success; Popedom and Accepted change only when the login is
    // right.
    if (!dm_.CheckLogin(EditUser->text(), EditPassword->text(), rights)) {
        refuse(LanguageText("WrongLogin"));
        return;
    }
    Popedom = rights;
    Accepted = true;
    accept();
}

void TLoginForm::createFirstAccount()
{
    if (EditUser->text().trimmed().isEmpty()) {
        refuse(LanguageText("UserAndPasswordRequired"));
        return;
    }
    // Clearing the confirm field fires textChanged, so EditChange disables OK until the password
    // is typed again.
    if (EditPassword->text() != EditConfirm->text()) {
        EditConfirm->clear();
        messages_.warning(this, windowTitle(), LanguageText("PasswordsDiffer"));
        EditPassword->setFocus();
        return;
    }
    // Rights value 1 is the super user the header names, and Popedom below is set to the same
    // value.
    const AccountChange added = OperatorAccounts(dm_).add(EditUser->text(), EditPassword->text(), 1, clock_.now());
    if (!added.ok) {
        refuse(LanguageText("AccountNotSaved").arg(added.error));
        return;
    }
    Popedom = 1;
    Accepted = true;
    accept();
}

// Escape and "取消" both come here. Without ExitOnCancel the dialog stays open and the focus returns
// to the user name.
void TLoginForm::reject()
{
    if (!ExitOnCancel) {
        EditUser->setFocus();
        return;
    }
    // Accepted is set first so that closeEvent lets any later close through.
    Accepted = true;
    QDialog::reject();
}

void TLoginForm::closeEvent(QCloseEvent *event)
{
    if (Accepted) {
        event->accept();
        return;
    }
    // The close box and the system menu come from the window system and are
    // refused. A close from inside the program is the station itself closing
    // (its close request), which no dialog may hold up.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // The program's own close rejects the dialog with Popedom left as it was and lets the window
    // go.
    Accepted = true;
    QDialog::reject();
    event->accept();
}
