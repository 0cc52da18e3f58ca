#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The current user's registry: keys named by backslash paths (compared
// without regard to case), each holding named 32-bit numbers and strings.
// The hive lives in one text file that is read when opened and replaced
// atomically on save.
class RegistryHive {
public:
    // The user's hive: RAVELLE_HIVE when set, else <config>/ravelle/registry.hive.
    static QString userHivePath();

    explicit RegistryHive(QString fileName);

    bool load();  // false when the file exists but cannot be read; a missing file is an empty hive
    bool save() const;

    bool hasKey(const QString &key) const;
    void createKey(const QString &key);
    QStringList keys() const;
    QStringList valueNames(const QString &key) const;  // in writing order

    std::optional<qint32> readInteger(const QString &key, const QString &name) const;
    std::optional<QString> readString(const QString &key, const QString &name) const;
    // Writing creates the key when it is missing.
    void writeInteger(const QString &key, const QString &name, qint32 value);
    void writeString(const QString &key, const QString &name, const QString &value);

private:
    struct Value {
        QString name;
        bool isString = false;
        qint32 number = 0;
        QString text;
    };
    struct Key {
        QString path;
        std::vector<Value> values;
    };

    const Key *findKey(const QString &key) const;
    Key &keyFor(const QString &key);
    const Value *findValue(const QString &key, const QString &name) const;
    Value &valueFor(const QString &key, const QString &name);

    QString fileName_;
    std::vector<Key> keys_;
};
