// The data module's login operations over table Operator.
#include "data/LibraryMigrations.h"
#include "data/PasswordHash.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace {

// Every account of the name (letter case aside): rowid, password hash, rights.
struct Candidate {
    qint64 rowId;
    QString hash;
    int rights;
};

bool accountsNamed(QSqlDatabase db, const QString &user, std::vector<Candidate> &found, QString &error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT rowid, PassWord, Popedom FROM Operator WHERE %1 ORDER BY rowid")
                      .arg(NoCaseEquals(db, QStringLiteral("UserName"))));
    query.addBindValue(user);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    while (query.next())
        found.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt()});
    return true;
}

// Letter case aside, A to Z only, as the databases compare user names.
bool sameUserName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

}  // namespace

void TDM::keepAccountsCopy()
{
    if (!connected_ || !onServer() || !localCopy_.enabled())
        return;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT UserName, PassWord, Popedom, isAuto FROM Operator ORDER BY rowid"))) {
        fail(query.lastError().text());
        return;
    }
    std::vector<LocalAccount> accounts;
    while (query.next())
        accounts.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                            query.value(3).toInt() != 0});
    localCopy_.rememberAccounts(accounts);
}

bool TDM::CheckLogin(const QString &user, const QString &password, int &rights)
{
    std::vector<Candidate> found;
    if (!connected_) {
        if (localCopy_.accounts().empty())
            return notConnected();
        for (const LocalAccount &account : localCopy_.accounts()) {
            if (sameUserName(account.userName, user))
                found.push_back({-1, account.passwordHash, account.rights});
        }
    } else if (!accountsNamed(connection(), user, found, lastError_)) {
        return false;
    }
    for (const Candidate &account : found) {
        if (VerifyPassword(account.hash, password)) {
            rights = account.rights;
            return true;
        }
    }
    return false;
}

bool TDM::SetAutoLogin(const QString &user, const QString &password, bool enable)
{
    if (!connected_)
        return notConnected();
    QSqlDatabase db = connection();
    qint64 marked = -1;
    if (enable) {
        std::vector<Candidate> found;
        if (!accountsNamed(db, user, found, lastError_))
            return false;
        for (const Candidate &account : found) {
            if (VerifyPassword(account.hash, password)) {
                marked = account.rowId;
                break;
            }
        }
        if (marked < 0)
            return false;
    }

    if (!db.transaction())
        return fail(db.lastError().text());
    QString error;
    {
        QSqlQuery clear(db);
        if (!clear.exec(QStringLiteral("UPDATE Operator SET isAuto = 0")))
            error = clear.lastError().text();
        QSqlQuery mark(db);
        if (error.isEmpty() && marked >= 0) {
            mark.prepare(QStringLiteral("UPDATE Operator SET isAuto = 1 WHERE rowid = ?"));
            mark.addBindValue(marked);
            if (!mark.exec())
                error = mark.lastError().text();
        }
    }
    if (error.isEmpty() && !db.commit())
        error = db.lastError().text();
    if (!error.isEmpty()) {
        db.rollback();
        return fail(error);
    }
    keepAccountsCopy();
    return true;
}

bool TDM::GetAutoLogin(QString &user, int &rights)
{
    if (!connected_) {
        if (localCopy_.accounts().empty())
            return notConnected();
        const LocalAccount *marked = nullptr;
        for (const LocalAccount &account : localCopy_.accounts()) {
            if (account.isAuto && std::exchange(marked, &account) != nullptr)
                return false;
        }
        if (!marked)
            return false;
        user = marked->userName;
        rights = marked->rights;
        return true;
    }
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT UserName, Popedom FROM Operator WHERE isAuto <> 0 LIMIT 2")))
        return fail(query.lastError().text());
    if (!query.next())
        return false;
    const QString name = query.value(0).toString();
    const int level = query.value(1).toInt();
    if (query.next())
        return false;
    user = name;
    rights = level;
    return true;
}
