#pragma once

#include <QSqlDatabase>
#include <QString>

// The library's four tables: ClipLib, ClipTypes, ListClip, Operator.

// The columns of ClipLib in table order, then RowVersion; the browsing dataset
// and every clip query read them in this order.
QString ClipLibColumns();

// Brings the library's tables to this program's version (see
// LibraryMigrations.h); existing rows stay. False with the error when it fails.
bool CreateLibraryTables(QSqlDatabase &db, QString &error);

// True when the file is missing, empty (SQLite makes a new database of it) or
// starts like an SQLite database. A file that fails this is never opened, so
// nothing ever writes into it.
bool MayOpenAsLibrary(const QString &path);
