/*
 * Tests the user-management form over the accounts library: how its grid shows accounts, and how
 * add, change and delete check input, report through the fake operator messages and write to the
 * library. Each test seeds accounts and then calls open(), which builds a new form, so accounts
 * added later appear only after another open(). column() reads one grid column top to bottom, and
 * type() fills the editors that the buttons read from.
 */
#include "AccountsFixture.h"

#include "editors/UserForm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Exact texts the form must show; Case below holds references to them, so they must outlive the
// table.
const QString kEmpty = QStringLiteral("用户名和密码不能为空，请输入");
const QString kTaken = QStringLiteral("用户名已经存在，请重新输入？");
const QString kDelete = QStringLiteral("是否要删除当前数据？");

class UserForm : public AccountsFixture {
protected:
    std::unique_ptr<TUserForm> form;

    void open()
    {
        // The form gets the fixture's library, messages and clock, so its prompts and date stamps
        // can be checked.
        form = std::make_unique<TUserForm>(*dm, messages, clock);
        form->show();
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < form->DBGridUser->rowCount(); ++row)
            texts << form->DBGridUser->item(row, c)->text();
        return texts;
    }
    void type(const QString &user, const QString &password, int rights)
    {
        form->EditUser->setText(user);
        form->EditPassword->setText(password);
        // Box indexes 0 and 1 match stored rights 0 and 1; admin with rights 1 loads as index 1
        // below.
        form->CB_Popedom->setCurrentIndex(rights);
    }
};

}  // namespace

TEST_F(UserForm, GridShowsAccountsWithoutPasswords)
{
    addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    addAccount(QStringLiteral("night"), QStringLiteral("shift"), 0);
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("用户管理"));
    QStringList headers;
    for (int c = 0; c < form->DBGridUser->columnCount(); ++c)
        headers << form->DBGridUser->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"用户名", "密码", "权限", "创建日期"}));
    EXPECT_EQ(column(0), QStringList({"admin", "night"}));
    // Passwords of six and five characters both show as the same sixteen-star mask, so length is
    // not revealed.
    EXPECT_EQ(column(1), QStringList({"****************", "****************"}));
    EXPECT_EQ(column(2), QStringList({"超级用户", "普通用户"}));
    // Both rows share one stamp; a 60-second clock advance later gives 09:31:00.
    EXPECT_EQ(column(3), QStringList({"2013-05-07 09:30:00", "2013-05-07 09:30:00"}));
    EXPECT_EQ(form->CB_Popedom->currentText(), QStringLiteral("普通用户"));

    form->EditPassword->setText(QStringLiteral("left over"));
    // Double-clicking any cell of a row, here the rights column, loads that row into the editors.
    emit form->DBGridUser->cellDoubleClicked(0, 2);
    EXPECT_EQ(form->EditUser->text(), QStringLiteral("admin"));
    EXPECT_EQ(form->EditPassword->text(), QString()) << "a password is never read back";
    EXPECT_EQ(form->CB_Popedom->currentIndex(), 1);
}

TEST_F(UserForm, AddChecksEmptinessAndDuplicates)
{
    addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    open();
    struct Case {
        const char *user;
        const char *password;
        const QString &warning;
    };
    // A blank or all-space name or an empty password is refused as empty; an existing name is
    // refused whatever its case.
    const Case refused[] = {{"", "pw", kEmpty}, {"   ", "pw", kEmpty}, {"bob", "", kEmpty},
                            {"admin", "pw", kTaken}, {"ADMIN", "pw", kTaken}};
    for (const Case &c : refused) {
        messages.shown.clear();
        type(QString::fromLatin1(c.user), QString::fromLatin1(c.password), 0);
        // Focus starts on the password, so the check below shows that each refusal moves it to the
        // name box.
        form->EditPassword->setFocus();
        form->BtnAdd->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.user;
        EXPECT_EQ(messages.shown[0].text, c.warning);
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("用户管理"));
        EXPECT_EQ(form->focusWidget(), form->EditUser);
    }
    // None of the five refusals wrote an account.
    EXPECT_EQ(form->accounts().size(), 1u);

    messages.shown.clear();
    clock.advanceSeconds(60);
    type(QStringLiteral("admin "), QStringLiteral("pw"), 1);
    form->BtnAdd->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(column(0), QStringList({"admin", "admin "})) << "trailing spaces are kept and make another name";
    EXPECT_EQ(column(2).last(), QStringLiteral("超级用户"));
    EXPECT_EQ(column(3).last(), QStringLiteral("2013-05-07 09:31:00"));
    int rights = -1;
    // The new account logs in under the name exactly as typed, trailing space included.
    EXPECT_TRUE(dm->CheckLogin(QStringLiteral("admin "), QStringLiteral("pw"), rights));
}

TEST_F(UserForm, ChangeMayDuplicateANameAndStampsTheRow)
{
    addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    addAccount(QStringLiteral("night"), QStringLiteral("shift"), 0);
    open();
    form->DBGridUser->setCurrentCell(1, 0);
    clock.advanceSeconds(3600);
    type(QStringLiteral("admin"), QStringLiteral("other"), 1);
    // Unlike add, change raises no duplicate warning though admin already exists, and it
    // overwrites the selected row 1.
    form->BtnEdit->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(column(0), QStringList({"admin", "admin"}));
    EXPECT_EQ(column(2), QStringList({"超级用户", "超级用户"}));
    // 3600 seconds after 09:30:00 stamps the changed row 10:30:00.
    EXPECT_EQ(column(3).last(), QStringLiteral("2013-05-07 10:30:00"));
    EXPECT_EQ(form->DBGridUser->currentRow(), 1);
}

TEST_F(UserForm, LastAccountCannotBeDeleted)
{
    addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    open();
    // With one account, delete neither asks nor removes anything.
    form->BtnDelete->click();
    EXPECT_TRUE(messages.shown.empty()) << "nothing is asked";
    EXPECT_EQ(form->accounts().size(), 1u);

    addAccount(QStringLiteral("night"), QStringLiteral("shift"), 0);
    open();
    form->DBGridUser->setCurrentCell(0, 0);
    // The fake answers no, so the question is shown once but both rows stay.
    messages.answer = false;
    form->BtnDelete->click();
    EXPECT_EQ(messages.count(kDelete), 1);
    EXPECT_EQ(messages.shown.back().caption, QStringLiteral("用户管理"));
    EXPECT_EQ(form->accounts().size(), 2u);
    messages.answer = true;
    form->BtnDelete->click();
    // Answering yes removes the selected first row.
    EXPECT_EQ(column(0), QStringList{"night"});
}

TEST_F(UserForm, DatabaseErrorsAreReportedAndChangeNothing)
{
    addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
    open();
    // Triggers make every insert and update on Operator abort with a fixed message, so add and
    // change both fail inside the database.
    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse_add BEFORE INSERT ON Operator BEGIN SELECT RAISE(ABORT, 'disk is locked'); END")));
    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse_change BEFORE UPDATE ON Operator BEGIN SELECT RAISE(ABORT, 'disk is locked'); END")));
    type(QStringLiteral("bob"), QStringLiteral("pw"), 0);
    form->BtnAdd->click();
    form->DBGridUser->setCurrentCell(0, 0);
    form->BtnEdit->click();
    // Each failure is reported once, as a warning that quotes the database's error.
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto &shown : messages.shown) {
        EXPECT_EQ(shown.kind, QStringLiteral("warning"));
        EXPECT_TRUE(shown.text.contains(QStringLiteral("disk is locked"))) << shown.text.toStdString();
    }
    EXPECT_EQ(column(0), QStringList{"admin"});
    int rights = -1;
    // The original password still works, so the failed change left the row as it was.
    EXPECT_TRUE(dm->CheckLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), rights));
}
