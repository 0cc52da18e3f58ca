/*
 * Tests of the login dialog over an accounts fixture that holds one user, admin, with rights 1.
 * They check when OK is enabled, the wrong-password warning and retry, Enter moving focus from
 * name to password, and how Cancel, Escape, the close box and close() behave with and without
 * ExitOnCancel. The last test runs on an empty library, where the form asks for the password twice
 * and creates the first account as super user.
 */
#include "AccountsFixture.h"

#include "editors/LoginForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kWrongLogin = QStringLiteral("请输入正确的用户名或密码！");

class LoginForm : public AccountsFixture {
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    }
    // Each form is built with the fixture's data module, messages and clock, and shown so that
    // focus and visibility checks reflect a live window.
    std::unique_ptr<TLoginForm> shown(bool exitOnCancel)
    {
        auto form = std::make_unique<TLoginForm>(*dm, messages, clock);
        form->ExitOnCancel = exitOnCancel;
        form->show();
        return form;
    }
};

}  // namespace

TEST_F(LoginForm, OkOnlyWhileBothFieldsHoldText)
{
    auto form = shown(false);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("系统登陆"));
    EXPECT_EQ(form->EditUser->maxLength(), 16);
    EXPECT_EQ(form->EditPassword->maxLength(), 16);
    EXPECT_EQ(form->EditPassword->echoMode(), QLineEdit::Password);
    // The last case repeats the second after the enabled one, so clearing the password must
    // disable OK again.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"", "", false}, {"admin", "", false}, {"", "s3cret", false}, {"admin", "s3cret", true}, {"admin", "", false},
    };
    for (const auto &[user, password, enabled] : cases) {
        form->EditUser->setText(QString::fromLatin1(user));
        form->EditPassword->setText(QString::fromLatin1(password));
        EXPECT_EQ(form->BtnOK->isEnabled(), enabled) << user << "/" << password;
    }
}

TEST_F(LoginForm, WrongPasswordWarnsAndStays)
{
    auto form = shown(true);
    form->EditUser->setText(QStringLiteral("admin"));
    form->EditPassword->setText(QStringLiteral("guess"));
    // Focus starts on the password field so the later check shows that a failed login moves it
    // back to the user field.
    form->EditPassword->setFocus();
    form->BtnOK->click();
    EXPECT_EQ(messages.count(kWrongLogin), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Accepted);
    EXPECT_EQ(form->focusWidget(), form->EditUser);

    // The same form, user name kept: the right password now accepts, hides the form and reports
    // rights 1, the value given to addAccount.
    form->EditPassword->setText(QStringLiteral("s3cret"));
    form->BtnOK->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->Accepted);
    EXPECT_EQ(form->Popedom, 1);
}

TEST_F(LoginForm, EnterMovesOnAndLogsIn)
{
    auto form = shown(false);
    form->EditUser->setFocus();
    // Return in the user field with an empty name leaves focus where it is; once a name is typed
    // it moves to the password.
    QTest::keyClick(form->EditUser, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->EditUser) << "an empty name keeps the focus";
    form->EditUser->setText(QStringLiteral("admin"));
    QTest::keyClick(form->EditUser, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->EditPassword);
    QTest::keyClick(form->EditPassword, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "an empty password presses nothing";
    form->EditPassword->setText(QStringLiteral("s3cret"));
    QTest::keyClick(form->EditPassword, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(LoginForm, CancelClosesOnlyWithExitOnCancel)
{
    struct Case {
        bool exitOnCancel;
        bool english;
        const char *caption;
    };
    // The caption depends on both ExitOnCancel and the language, so the three cases cover close in
    // Chinese, exit in English and cancel when the form must stay.
    for (const Case c : {Case{true, false, "关闭"}, Case{true, true, "Exit"}, Case{false, true, "取消"}}) {
        auto form = std::make_unique<TLoginForm>(*dm, messages, clock);
        form->ExitOnCancel = c.exitOnCancel;
        form->setEnglishInterface(c.english);
        form->show();
        EXPECT_EQ(form->BtnCancel->text(), QString::fromUtf8(c.caption));
        form->EditPassword->setFocus();
        form->BtnCancel->click();
        EXPECT_EQ(form->isVisible(), !c.exitOnCancel) << c.caption;
        // Accepted becomes true on cancel when ExitOnCancel is set, so Accepted alone does not
        // show a successful login; result() being Rejected tells the two apart.
        EXPECT_EQ(form->Accepted, c.exitOnCancel);
        if (c.exitOnCancel) {
            EXPECT_EQ(form->result(), QDialog::Rejected);
        } else {
            // Without ExitOnCancel, Cancel keeps the form open and puts focus back on the user
            // field.
            EXPECT_EQ(form->focusWidget(), form->EditUser);
            QTest::keyClick(form->EditPassword, Qt::Key_Escape);
            EXPECT_TRUE(form->isVisible()) << "Escape is a cancel too";
        }
    }
}

TEST_F(LoginForm, CloseBoxNeverClosesIt)
{
    for (bool exitOnCancel : {false, true}) {
        auto form = shown(exitOnCancel);
        // In both settings the window's close box is refused and leaves the form shown.
        EXPECT_FALSE(closeBox(form.get()));
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Accepted);
    }
    // The station's own close request may still end it.
    auto form = shown(false);
    // A direct close() still ends the form, with result Rejected.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST(LoginFormFirstAccount, AnEmptyLibraryAsksForTheFirstSuperUser)
{
    // Its own empty library, without the fixture's account, so the form starts in first-account
    // mode.
    QTemporaryDir dir;
    TDM dm(dir.filePath(QStringLiteral("ClipBaseM.dat")));
    FakeOperatorMessages messages;
    FakeClock clock(QDateTime(QDate(2013, 5, 7), QTime(9, 30, 0)));

    TLoginForm form(dm, messages, clock);
    form.ExitOnCancel = true;
    form.show();
    ASSERT_TRUE(form.createsFirstAccount());
    ASSERT_NE(form.EditConfirm, nullptr);
    EXPECT_NE(form.findChild<QLabel *>(QStringLiteral("LabelFirstAccount")), nullptr);
    form.EditUser->setText(QStringLiteral("chief"));
    form.EditPassword->setText(QStringLiteral("first pw"));
    // In this mode OK also waits for the confirmation field.
    EXPECT_FALSE(form.BtnOK->isEnabled()) << "the password is typed twice";
    // A confirmation that differs warns, keeps the form open and creates no account, as the count
    // of zero shows.
    form.EditConfirm->setText(QStringLiteral("first pX"));
    form.BtnOK->click();
    EXPECT_EQ(messages.count(QStringLiteral("两次输入的密码不一致，请重新输入！")), 1);
    EXPECT_TRUE(form.isVisible());
    QString error;
    EXPECT_EQ(OperatorAccounts(dm).count(error), 0);

    form.EditConfirm->setText(QStringLiteral("first pw"));
    form.BtnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Popedom, 1);
    int rights = -1;
    // The account the form created logs in with the typed password and holds rights 1.
    EXPECT_TRUE(dm.CheckLogin(QStringLiteral("chief"), QStringLiteral("first pw"), rights));
    EXPECT_EQ(rights, 1);

    // A second form on the same library finds an account, so it builds no confirmation field.
    TLoginForm next(dm, messages, clock);
    EXPECT_FALSE(next.createsFirstAccount());
    EXPECT_EQ(next.EditConfirm, nullptr);
}
