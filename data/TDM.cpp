/*
 * Opens the clip library, either an SQLite file or a server named by a LibrarySource, and runs the
 * station's queries against it. The constructor opens a connection under a name unique to the
 * object, hands it to a TClipBase, and loads clip types only if the open succeeded; connected_
 * gates every query method. Failures go through fail, which records the error and checks a
 * server's connection, or through refuse, which also records a LibraryRefusal. Both return false
 * so that methods can return them directly. Three timers call tryReconnect, checkConnection and
 * applyNotifications.
 */
#include "data/TDM.h"

#include "data/ClipDatabaseSchema.h"
#include "data/LibraryMigrations.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library holds the operators' password hashes: only its owner may read
// or change it, a new file as well as one an older station left readable.
// SQLite gives its journals the mode of the file.
void keepToOwner(const QString &file)
{
    // O_CREAT with owner read and write makes a missing file owner-only from the start. For an
    // existing file the mode argument is ignored, hence the fstat and fchmod that follow.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    struct stat st {};
    // Only a regular file with a group or other bit set is changed, and only its owner bits are
    // kept, so 0644 becomes 0600. Any failure is ignored and the open goes on.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        (void)::fchmod(fd, st.st_mode & S_IRWXU);
    ::close(fd);
}

}  // namespace

// A plain file path becomes a LibrarySource with no server and no address problem, so it takes the
// SQLite path in open.
TDM::TDM(const QString &databaseFile, QObject *parent) : TDM(LibrarySource{databaseFile, {}, LibraryAddressProblem::None, {}, {}, {}}, parent) {}

// The object's address in hex names its Qt SQL connection, so two live TDM objects never share a
// connection.
TDM::TDM(const LibrarySource &source, QObject *parent)
    : QObject(parent),
      source_(source),
      databaseFile_(source.server ? LibraryAddressText(*source.server) : source.file),
      connectionName_(QStringLiteral("ClipBase-%1").arg(quintptr(this), 0, 16)),
      // A station that asked for a server keeps its copy even when the address is not understood.
      localCopy_(source.server || source.addressProblem != LibraryAddressProblem::None ? source.localCopyFile : QString())
{
    // Bound as it is: a null text would reach the database as NULL.
    if (source_.stationId.isNull())
        source_.stationId = QStringLiteral("");
    // setReconnectInterval changes this interval and the probe's together.
    reconnect_.setInterval(3000);
    connect(&reconnect_, &QTimer::timeout, this, &TDM::tryReconnect);
    // An idle station learns of a lost server from this probe, not only from a failed edit.
    watch_.setInterval(2000);
    connect(&watch_, &QTimer::timeout, this, &TDM::checkConnection);
    // Notifications come in bursts (a bulk add): one refresh answers the burst.
    notified_.setSingleShot(true);
    notified_.setInterval(150);
    connect(&notified_, &QTimer::timeout, this, &TDM::applyNotifications);

    // open must run before TClipBase is built, since connection() looks the connection up by name.
    // A failed open leaves connected_ false and skips loadLibrary, and openFailure_ and lastError_
    // say why.
    open();
    clipBase_ = new TClipBase(connection(), this);
    connect(clipBase_, &TClipBase::currentChanged, this, &TDM::loadThumbnail);
    if (connected_)
        loadLibrary();
}

// TClipBase is closed and deleted before the connection. The QSqlDatabase handle lives only inside
// the braces, so no handle is alive when removeDatabase runs; otherwise Qt warns that the
// connection is still in use.
TDM::~TDM()
{
    reconnect_.stop();
    watch_.stop();
    clipBase_->close();
    delete clipBase_;
    clipBase_ = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

// A failing clip-type query leaves ClipTypes empty; a failing TClipBase open keeps its error in
// lastError_.
void TDM::loadLibrary()
{
    ClipTypes = LoadClipTypes();
    if (!clipBase_->open())
        lastError_ = clipBase_->lastError();
}

void TDM::setReconnectInterval(int ms)
{
    reconnect_.setInterval(ms);
    watch_.setInterval(ms);
}

QSqlDatabase TDM::connection() const
{
    // The false argument keeps the lookup from opening the connection, so callers get whatever
    // state open left.
    return QSqlDatabase::database(connectionName_, false);
}

QString TDM::MediaFileFilter()
{
    return QStringLiteral("All Support format (*.mpg *.vob *.vod *.mp2);;All format(*.*) (*)");
}

void TDM::open()
{
    // A source with an address that is not understood still registers an unopened connection under
    // connectionName_, so later lookups find one.
    if ((source_.addressProblem != LibraryAddressProblem::None)) {
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        openFailure_ = LibraryOpenFailure::BadAddress;
        lastError_ = QStringLiteral("the database address is not understood");
        return;
    }
    if (source_.server) {
        openServer();
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // MayOpenAsLibrary is consulted before keepToOwner and setDatabaseName, so a file it refuses
    // is neither created nor re-moded.
    if (!MayOpenAsLibrary(databaseFile_)) {
        openFailure_ = LibraryOpenFailure::NotADatabase;
        lastError_ = QStringLiteral("file is not a database");
        return;
    }
    keepToOwner(databaseFile_);
    db.setDatabaseName(databaseFile_);
    // SQLite waits up to 3000 ms for a lock held elsewhere before reporting busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        openFailure_ = LibraryOpenFailure::CannotOpen;
        lastError_ = db.lastError().text();
        return;
    }
    // The header can look right over damaged pages: read the schema before anything is written.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        // Only this native error code is reported as NotADatabase; any other failure of the probe
        // is CannotOpen.
        const bool notADatabase = probe.lastError().nativeErrorCode() == QLatin1String("26");
        openFailure_ = notADatabase ? LibraryOpenFailure::NotADatabase : LibraryOpenFailure::CannotOpen;
        lastError_ = probe.lastError().text();
        // The query is released before close, so no statement is still active on the connection
        // when it closes.
        probe = QSqlQuery();
        db.close();
        return;
    }
    probe = QSqlQuery();
    QString error;
    // Migration runs on every open. NewerSchema keeps its own failure, and any other outcome
    // besides Done becomes CannotOpen.
    if (const MigrationOutcome outcome = MigrateLibrary(db, error); outcome != MigrationOutcome::Done) {
        openFailure_ = outcome == MigrationOutcome::NewerSchema ? LibraryOpenFailure::NewerSchema : LibraryOpenFailure::CannotOpen;
        lastError_ = error;
        db.close();
        return;
    }
    connected_ = true;
}

// Records a database error with no refusal reason. For a connected server it runs checkConnection
// at once, and AddRanking reads the result through connected_ just afterwards.
bool TDM::fail(const QString &error)
{
    lastError_ = error;
    refusal_ = LibraryRefusal::None;
    if (source_.server && connected_)
        checkConnection();
    return false;
}

bool TDM::refuse(LibraryRefusal why, const QString &error)
{
    lastError_ = error;
    refusal_ = why;
    return false;
}

// A server with a usable address is reported as Unreachable; a file source or an address that is
// not understood gets no refusal reason.
bool TDM::notConnected()
{
    if (source_.server && !(source_.addressProblem != LibraryAddressProblem::None))
        return refuse(LibraryRefusal::Unreachable, QStringLiteral("the clip library server cannot be reached"));
    return refuse(LibraryRefusal::None, QStringLiteral("no clip library"));
}

// The thumbnail is the .jpg beside the clip's file with the last suffix replaced, so
// /media/a.b.mpg gives /media/a.b.jpg. The signal is sent even when there is no file or no
// picture, and then carries a null image.
void TDM::loadThumbnail()
{
    thumbnail_ = QImage();
    const QString file = clipBase_->currentClip().FileName;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        const QString picture = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
        thumbnail_.load(picture);
    }
    emit thumbnailChanged(thumbnail_);
}

// Types come back in insertion order by rowid. When not connected, or when the query fails, the
// list is empty.
QStringList TDM::LoadClipTypes()
{
    QStringList names;
    if (!connected_)
        return names;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT ClipType FROM ClipTypes ORDER BY rowid"))) {
        fail(query.lastError().text());
        return names;
    }
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Returns true only when a row matches. The comparison comes from NoCaseEquals for this
// connection, and the name is bound as a value.
bool TDM::ClipNameExists(const QString &name)
{
    if (!connected_)
        return notConnected();
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT 1 FROM ClipLib WHERE %1 LIMIT 1").arg(NoCaseEquals(connection(), QStringLiteral("ClipName"))));
    query.addBindValue(name);
    if (!query.exec())
        return fail(query.lastError().text());
    return query.next();
}

// Negative ids are ignored. Offline with a local copy, the play is counted in the copy, and it is
// counted there too when the update fails and fail finds the server gone. A successful update
// refreshes that clip in TClipBase.
void TDM::AddRanking(int clipId)
{
    if (clipId < 0)
        return;
    if (!connected_) {
        if (localCopy_.enabled())
            localCopy_.countPlay(clipId);
        return;
    }
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE ClipLib SET PaiHang = PaiHang + 1 WHERE ClipID = ?"));
    query.addBindValue(clipId);
    if (!query.exec()) {
        fail(query.lastError().text());
        // The server went away: the play is counted when it is back.
        if (!connected_ && localCopy_.enabled())
            localCopy_.countPlay(clipId);
        return;
    }
    clipBase_->refreshClip(clipId);
}

// op chooses the statement: 0 inserts name, 1 deletes it, 2 renames name to newName, 3 replaces
// the whole list. Ops 0 to 2 return the rows affected, and a failure returns -1.
int TDM::ClipTypeCommand(int op, const QString &name, const QString &newName)
{
    if (!connected_) {
        notConnected();
        return -1;
    }
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    // run is true only when exec succeeds; on failure, fail records the error and returns false.
    auto run = [&](const QString &statement, const QStringList &values) {
        query.prepare(statement);
        for (const QString &value : values)
            query.addBindValue(value);
        return query.exec() || fail(query.lastError().text());
    };
    const QString insert = QStringLiteral("INSERT INTO ClipTypes (ClipType) VALUES (?)");
    switch (op) {
    case 0:
        return run(insert, {name}) ? query.numRowsAffected() : -1;
    case 1:
        return run(QStringLiteral("DELETE FROM ClipTypes WHERE ClipType = ?"), {name}) ? query.numRowsAffected() : -1;
    case 2:
        return run(QStringLiteral("UPDATE ClipTypes SET ClipType = ? WHERE ClipType = ?"), {newName, name})
                   ? query.numRowsAffected()
                   : -1;
    case 3: {
        // Splits on CRLF, CR or LF and drops one trailing empty entry, so 'News\r\nAds\n' gives
        // News and Ads.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QStringList names = name.split(lineBreak);
        if (!names.isEmpty() && names.last().isEmpty())
            names.removeLast();
        // The delete and the inserts share one transaction. The first failing statement stops the
        // inserts and everything is rolled back, so the old list stays.
        if (!db.transaction()) {
            fail(db.lastError().text());
            return -1;
        }
        bool ok = run(QStringLiteral("DELETE FROM ClipTypes"), {});
        for (const QString &type : names) {
            if (ok)
                ok = run(insert, {type});
        }
        // When a statement failed, fail has already recorded it; only a failed commit is recorded
        // here.
        if (!ok || !db.commit()) {
            if (ok)
                fail(db.lastError().text());
            db.rollback();
        }
        return -1;
    }
    default:
        return -1;
    }
}
