#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TDM;

// One operator account as the user management window lists it. The password
// is never read back: only its hash is stored.
struct OperatorAccount {
    qint64 id = -1;             // the row's identity in table Operator
    QString UserName;
    int Popedom = 0;            // 0 ordinary user, 1 super user
    QString CreateDate;         // "yyyy-mm-dd hh:mm:ss"
    bool isAuto = false;
};

// What a change to the accounts came to; error holds the database's message.
struct AccountChange {
    bool ok = false;
    QString error;
};

// The operator accounts of the data module's library. A failed change leaves
// the table as it was and reports the database's message.
class OperatorAccounts {
public:
    explicit OperatorAccounts(TDM &dm) : dm_(dm) {}

    std::optional<std::vector<OperatorAccount>> list(QString &error) const;
    std::optional<int> count(QString &error) const;
    // An account of that name exists; letter case does not count, spaces do.
    std::optional<bool> nameTaken(const QString &userName, QString &error) const;

    AccountChange add(const QString &userName, const QString &password, int popedom, const QDateTime &now);
    AccountChange change(qint64 id, const QString &userName, const QString &password, int popedom, const QDateTime &now);
    AccountChange remove(qint64 id);

private:
    TDM &dm_;
};
