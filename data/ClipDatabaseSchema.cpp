/*
 * Gives the column list that clip queries read, hands table creation to the library migration, and
 * checks a file's first bytes before it is opened as a database.
 */
#include "data/ClipDatabaseSchema.h"

#include "data/LibraryMigrations.h"
#include "data/LoudnessColumns.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString ClipLibColumns()
{
    return QStringLiteral("ClipID, ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, FileName, ClipOsd, "
                          "Duration, TotalFrame, Videofmt, PaiHang, Balance") +
           LoudnessColumnList() + QStringLiteral(", RowVersion");
}

bool CreateLibraryTables(QSqlDatabase &db, QString &error)
{
    return MigrateLibrary(db, error) == MigrationOutcome::Done;
}

bool MayOpenAsLibrary(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file is accepted before any read, since it has no header to compare.
    if (file.size() == 0)
        return true;
    static const QByteArray header("SQLite format 3", 16);  // with its closing zero byte
    return file.read(header.size()) == header;
}
