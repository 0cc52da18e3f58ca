/*
 * Reads and changes table Operator through the data module's connection. Each method first checks
 * that the module is connected and otherwise fails with "no clip library". Reads give nothing and
 * fill error when they fail. Changes return an AccountChange carrying the database's message.
 * Passwords are hashed before they reach a statement, and rows are addressed by rowid.
 */
#include "data/OperatorAccounts.h"

#include "data/DateTimeText.h"
#include "data/LibraryMigrations.h"
#include "data/PasswordHash.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kNoLibrary = QStringLiteral("no clip library");

AccountChange exec(QSqlQuery &query)
{
    if (!query.exec())
        return {false, query.lastError().text()};
    return {true, QString()};
}

}  // namespace

std::optional<std::vector<OperatorAccount>> OperatorAccounts::list(QString &error) const
{
    if (!dm_.connected()) {
        error = kNoLibrary;
        return std::nullopt;
    }
    QSqlQuery query(dm_.connection());
    // rowid is the id that change() and remove() take back; ordering by it keeps the list in the
    // same order from read to read.
    if (!query.exec(QStringLiteral("SELECT rowid, UserName, Popedom, CreateDate, isAuto FROM Operator ORDER BY rowid"))) {
        error = query.lastError().text();
        return std::nullopt;
    }
    std::vector<OperatorAccount> accounts;
    while (query.next()) {
        accounts.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                            query.value(3).toString(), query.value(4).toInt() != 0});
    }
    return accounts;
}

std::optional<int> OperatorAccounts::count(QString &error) const
{
    if (!dm_.connected()) {
        error = kNoLibrary;
        return std::nullopt;
    }
    QSqlQuery query(dm_.connection());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM Operator")) || !query.next()) {
        error = query.lastError().text();
        return std::nullopt;
    }
    return query.value(0).toInt();
}

std::optional<bool> OperatorAccounts::nameTaken(const QString &userName, QString &error) const
{
    if (!dm_.connected()) {
        error = kNoLibrary;
        return std::nullopt;
    }
    QSqlQuery query(dm_.connection());
    // NoCaseEquals gives the same letter-case rule on SQLite and PostgreSQL with the name as its
    // one bound value. LIMIT 1 stops at the first match, so next() alone tells whether one exists.
    query.prepare(QStringLiteral("SELECT 1 FROM Operator WHERE %1 LIMIT 1").arg(NoCaseEquals(dm_.connection(), QStringLiteral("UserName"))));
    query.addBindValue(userName);
    if (!query.exec()) {
        error = query.lastError().text();
        return std::nullopt;
    }
    return query.next();
}

AccountChange OperatorAccounts::add(const QString &userName, const QString &password, int popedom, const QDateTime &now)
{
    if (!dm_.connected())
        return {false, kNoLibrary};
    // Hashing comes before the statement: when it fails, the table is not touched.
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return {false, QStringLiteral("the password could not be hashed")};
    QSqlQuery query(dm_.connection());
    // Name is fixed to 'SYS' and isAuto to 0 for accounts made here; CreateDate is the text of
    // now.
    query.prepare(QStringLiteral("INSERT INTO Operator (UserName, PassWord, Name, Popedom, CreateDate, isAuto) "
                                 "VALUES (?, ?, 'SYS', ?, ?, 0)"));
    query.addBindValue(userName);
    query.addBindValue(hash);
    query.addBindValue(popedom);
    query.addBindValue(DateTimeText(now));
    return exec(query);
}

AccountChange OperatorAccounts::change(qint64 id, const QString &userName, const QString &password, int popedom,
                                       const QDateTime &now)
{
    if (!dm_.connected())
        return {false, kNoLibrary};
    // A change always rehashes the password it is given, so changing a name or rank needs a
    // password too.
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return {false, QStringLiteral("the password could not be hashed")};
    QSqlQuery query(dm_.connection());
    // CreateDate is set to now on every change, not only when the account is made.
    query.prepare(QStringLiteral("UPDATE Operator SET UserName = ?, PassWord = ?, Name = 'SYS', Popedom = ?, "
                                 "CreateDate = ? WHERE rowid = ?"));
    query.addBindValue(userName);
    query.addBindValue(hash);
    query.addBindValue(popedom);
    query.addBindValue(DateTimeText(now));
    query.addBindValue(id);
    return exec(query);
}

AccountChange OperatorAccounts::remove(qint64 id)
{
    if (!dm_.connected())
        return {false, kNoLibrary};
    QSqlQuery query(dm_.connection());
    // An id no longer in the table deletes nothing and still reports ok.
    query.prepare(QStringLiteral("DELETE FROM Operator WHERE rowid = ?"));
    query.addBindValue(id);
    return exec(query);
}
