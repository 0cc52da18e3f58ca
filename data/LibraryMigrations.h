#pragma once

#include <QSqlDatabase>
#include <QString>

// The library's tables (ClipLib, ClipTypes, ListClip, Operator) are made and
// upgraded by numbered steps that the embedded file and a PostgreSQL server
// share: table LibrarySchema holds the number of the last step done, and
// opening a library runs the steps after it, all in one transaction.
// A new step goes at the end of the list in LibraryMigrations.cpp with its
// statements for both databases.

enum class SqlDialect { SQLite, PostgreSQL };
SqlDialect DialectOf(const QSqlDatabase &db);

// The oldest PostgreSQL major version the statements are written for.
constexpr int kOldestServerVersion = 12;

enum class MigrationOutcome {
    Done,
    Failed,          // a statement failed; error holds the database's message
    NewerSchema,     // the library was made by a newer program; nothing was changed
    ForeignDatabase, // a server database holding another application's tables; nothing was changed
    OldServer,       // a PostgreSQL server older than kOldestServerVersion
};

// The number of the last step this program knows.
int LatestSchemaVersion();
// The step the library has reached; 0 for a library without LibrarySchema.
int SchemaVersionOf(QSqlDatabase &db, QString &error);

MigrationOutcome MigrateLibrary(QSqlDatabase &db, QString &error);
// What MigrateLibrary would find, without changing anything: Done when this
// program can use the library (or make it in the empty database); empty
// tells that it would be made.
MigrationOutcome InspectLibrary(QSqlDatabase &db, QString &error, bool *empty = nullptr);

// A case-insensitive comparison of column with one bound value, the same on
// both databases: letters A to Z only, like the embedded file's NOCASE.
QString NoCaseEquals(const QSqlDatabase &db, const QString &column);
// The clip name as an ORDER BY term: by character codes on both databases,
// whatever collation the server's database has.
QString NameOrder(const QSqlDatabase &db);
