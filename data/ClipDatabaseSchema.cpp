#include "data/ClipDatabaseSchema.h"

#include "data/LoudnessColumns.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString ClipLibColumns()
{
    return QStringLiteral("ClipID, ClipName, CN_PY, CN_Len, ClipType, Volume, Singer_Role, SR_PY, FileName, ClipOsd, "
                          "Duration, TotalFrame, Videofmt, PaiHang, Balance") +
           LoudnessColumnList();
}

bool CreateLibraryTables(QSqlDatabase &db, QString &error)
{
    // AUTOINCREMENT: an identifier is never handed out again, so a playlist
    // entry of a deleted clip can never come back as another clip.
    const char *statements[] = {
        "CREATE TABLE IF NOT EXISTS ClipLib (ClipID INTEGER PRIMARY KEY AUTOINCREMENT, ClipName TEXT, CN_PY TEXT, "
        "CN_Len INTEGER DEFAULT 0, ClipType TEXT, Volume INTEGER DEFAULT 50, Singer_Role TEXT, SR_PY TEXT, "
        "FileName TEXT, ClipOsd TEXT, Duration INTEGER DEFAULT 0, TotalFrame INTEGER DEFAULT 0, Videofmt TEXT, "
        "PaiHang INTEGER DEFAULT 0, Balance INTEGER DEFAULT 2)",
        "CREATE INDEX IF NOT EXISTS ClipLibByName ON ClipLib (ClipName)",
        "CREATE INDEX IF NOT EXISTS ClipLibByNameNoCase ON ClipLib (ClipName COLLATE NOCASE)",
        "CREATE INDEX IF NOT EXISTS ClipLibByType ON ClipLib (ClipType, ClipID)",
        "CREATE INDEX IF NOT EXISTS ClipLibByTypeAndName ON ClipLib (ClipType, ClipName)",
        "CREATE TABLE IF NOT EXISTS ClipTypes (ClipType TEXT)",
        "CREATE TABLE IF NOT EXISTS ListClip (ListID INTEGER PRIMARY KEY AUTOINCREMENT, ClipID INTEGER, "
        "PlayerID INTEGER, IconStates INTEGER DEFAULT 0)",
        "CREATE INDEX IF NOT EXISTS ListClipByChannel ON ListClip (PlayerID, ListID)",
        "CREATE TABLE IF NOT EXISTS Operator (UserName TEXT, PassWord TEXT, Name TEXT, Popedom INTEGER DEFAULT 0, "
        "CreateDate TEXT, isAuto INTEGER DEFAULT 0)",
    };
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    for (const char *statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(statement))) {
            error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!AddLoudnessColumns(db, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool MayOpenAsLibrary(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return true;
    static const QByteArray header("SQLite format 3", 16);  // with its closing zero byte
    return file.read(header.size()) == header;
}
