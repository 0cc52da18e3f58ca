#include "LibraryFixture.h"

#include "data/OperatorAccounts.h"

namespace {

const QDateTime kNow(QDate(2013, 5, 7), QTime(9, 30, 0));

class Operators : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        OperatorAccounts accounts(*dm);
        ASSERT_TRUE(accounts.add(QStringLiteral("admin"), QStringLiteral("s3cret"), 1, kNow).ok);
        ASSERT_TRUE(accounts.add(QStringLiteral("O'Neil"), QStringLiteral("it's me"), 0, kNow).ok);
    }
    int autoRows() { return scalar(QStringLiteral("SELECT count(*) FROM Operator WHERE isAuto <> 0")).toInt(); }
};

}  // namespace

TEST_F(Operators, PasswordsAreStoredOnlyAsHashes)
{
    const QString stored = scalar(QStringLiteral("SELECT PassWord FROM Operator WHERE UserName='admin'")).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Operator WHERE UserName='admin'")).toString(), QStringLiteral("SYS"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CreateDate FROM Operator WHERE UserName='admin'")).toString(),
              QStringLiteral("2013-05-07 09:30:00"));
}

TEST_F(Operators, CheckLogin)
{
    struct Case {
        const char *user;
        const char *password;
        bool ok;
        int rights;
    };
    const Case cases[] = {
        {"admin", "s3cret", true, 1},      {"ADMIN", "s3cret", true, 1}, {"admin", "S3cret", false, -1},
        {"admin", "", false, -1},          {"admin ", "s3cret", false, -1}, {"O'Neil", "it's me", true, 0},
        {"' OR '1'='1", "x", false, -1},   {"nobody", "s3cret", false, -1},
    };
    for (const Case &c : cases) {
        int rights = -1;
        EXPECT_EQ(dm->CheckLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password), rights), c.ok) << c.user;
        EXPECT_EQ(rights, c.rights) << c.user;
    }
}

TEST_F(Operators, AutomaticLoginMarksAtMostOneAccount)
{
    QString user;
    int rights = -1;
    EXPECT_FALSE(dm->GetAutoLogin(user, rights));

    EXPECT_TRUE(dm->SetAutoLogin(QStringLiteral("O'Neil"), QStringLiteral("it's me"), true));
    EXPECT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    EXPECT_EQ(autoRows(), 1);
    ASSERT_TRUE(dm->GetAutoLogin(user, rights));
    EXPECT_EQ(user, QStringLiteral("admin"));
    EXPECT_EQ(rights, 1);

    // A mistyped password changes nothing: the station still logs in by itself.
    for (const char *password : {"wrong", ""})
        EXPECT_FALSE(dm->SetAutoLogin(QStringLiteral("O'Neil"), QString::fromLatin1(password), true));
    EXPECT_FALSE(dm->SetAutoLogin(QStringLiteral("nobody"), QStringLiteral("s3cret"), true));
    ASSERT_TRUE(dm->GetAutoLogin(user, rights));
    EXPECT_EQ(user, QStringLiteral("admin"));

    EXPECT_TRUE(dm->SetAutoLogin(QString(), QString(), false));
    EXPECT_EQ(autoRows(), 0);

    // Two flagged rows can only come from outside edits; neither logs in.
    ASSERT_TRUE(sql(QStringLiteral("UPDATE Operator SET isAuto = 1")));
    EXPECT_FALSE(dm->GetAutoLogin(user, rights));
}

// Clearing the old mark and setting the new one happen together or not at all.
TEST_F(Operators, AutomaticLoginChangesInOneStep)
{
    ASSERT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF isAuto ON Operator "
                                   "WHEN NEW.isAuto = 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    EXPECT_FALSE(dm->SetAutoLogin(QStringLiteral("O'Neil"), QStringLiteral("it's me"), true));
    EXPECT_TRUE(dm->lastError().contains(QStringLiteral("disk full"))) << dm->lastError().toStdString();
    QString user;
    int rights = -1;
    ASSERT_TRUE(dm->GetAutoLogin(user, rights)) << "the old mark stays";
    EXPECT_EQ(user, QStringLiteral("admin"));
}

TEST_F(Operators, AccountChangesAndTheirFailures)
{
    OperatorAccounts accounts(*dm);
    QString error;
    EXPECT_EQ(accounts.nameTaken(QStringLiteral("Admin"), error), true);
    EXPECT_EQ(accounts.nameTaken(QStringLiteral("admin "), error), false);

    auto list = accounts.list(error);
    ASSERT_TRUE(list && list->size() == 2);
    const qint64 oneil = (*list)[1].id;
    const QDateTime later = kNow.addDays(1);
    ASSERT_TRUE(accounts.change(oneil, QStringLiteral("admin"), QStringLiteral("new"), 1, later).ok);
    list = accounts.list(error);
    EXPECT_EQ((*list)[1].UserName, QStringLiteral("admin")) << "a change may duplicate a name";
    EXPECT_EQ((*list)[1].Popedom, 1);
    EXPECT_EQ((*list)[1].CreateDate, QStringLiteral("2013-05-08 09:30:00"));
    int rights = -1;
    EXPECT_TRUE(dm->CheckLogin(QStringLiteral("admin"), QStringLiteral("new"), rights));
    EXPECT_TRUE(dm->CheckLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), rights));

    ASSERT_TRUE(sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Operator BEGIN SELECT RAISE(ABORT, 'disk is locked'); END")));
    const AccountChange failed = accounts.add(QStringLiteral("third"), QStringLiteral("p"), 0, kNow);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("disk is locked"))) << failed.error.toStdString();
    EXPECT_EQ(accounts.count(error), 2);

    ASSERT_TRUE(accounts.remove(oneil).ok);
    EXPECT_EQ(accounts.count(error), 1);
}
