// The data module's login operations over table Operator.
#include "data/LibraryMigrations.h"
#include "data/PasswordHash.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>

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
    // NoCaseEquals supplies the dialect's case-insensitive comparison of UserName. Ordering by
    // rowid makes the match order deterministic.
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

}  // namespace

bool TDM::CheckLogin(const QString &user, const QString &password, int &rights)
{
    if (!connected_)
        return notConnected();
    std::vector<Candidate> found;
    if (!accountsNamed(connection(), user, found, lastError_))
        return false;
    // Several accounts can share a name apart from letter case. The first whose hash verifies
    // wins, and rights is written only then.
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
    // The password is checked before the transaction starts, so wrong credentials change no mark.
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
        // Clearing every mark before setting one keeps at most one account marked. A failure rolls
        // back both steps.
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
    return true;
}

bool TDM::GetAutoLogin(QString &user, int &rights)
{
    if (!connected_)
        return notConnected();
    QSqlQuery query(connection());
    // LIMIT 2 is enough to tell exactly one marked account from several. The outputs are written
    // only when exactly one is marked.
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
