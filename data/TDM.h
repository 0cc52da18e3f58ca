#pragma once

#include "data/ClipBase.h"
#include "data/ClipRecord.h"
#include "data/LibraryLocalCopy.h"
#include "data/LibraryLocation.h"
#include "data/LibraryServerProbe.h"

#include <QImage>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

// Why the library could not be opened.
enum class LibraryOpenFailure {
    None,
    NotADatabase,   // the file holds something else; it is left untouched
    CannotOpen,     // the database layer refused it (permissions, damage, locked)
    BadAddress,     // the Database text of Mult_Hd.ini is not a server address
    Unreachable,    // the server did not answer; the station keeps trying
    LoginRefused,   // the server refused the user
    Foreign,        // the server database holds another application's tables
    OldServer,      // the server is older than the oldest supported version
    NewerSchema,    // the library was made by a newer program
};

// Where the data module finds its library.
struct LibrarySource {
    QString file;                          // the embedded library file, used when there is no server
    std::optional<LibraryServer> server;   // a library shared by several stations
    LibraryAddressProblem addressProblem = LibraryAddressProblem::None;  // the server asked for, in words not understood
    QString addressText;                   // the words, for messages
    QString stationId;                     // this station's identity in a shared library
    QString localCopyFile;                 // what playout needs while the server is away; empty: none
};

// Why a change was not made, beyond the database's own message.
enum class LibraryRefusal {
    None,
    DuplicateName,      // another clip has the name (letter case aside)
    ChangedElsewhere,   // the clip was changed or deleted since it was read
    Unreachable,        // the server cannot be reached
};

// TDM, the data module: the one connection to the clip library
// (ClipBaseM.dat in the program directory), the shared browsing dataset
// ClipBase, the clip-type list and the operations every window uses. Every
// statement binds its values; names may hold any character.
//
// Without a connection the station runs without a library: the clip-type list
// is empty and every operation fails (ClipTypeCommand returns -1).
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(const QString &databaseFile, QObject *parent = nullptr);
    explicit TDM(const LibrarySource &source, QObject *parent = nullptr);
    ~TDM() override;
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    bool connected() const { return connected_; }
    const QString &databaseFile() const { return databaseFile_; }
    LibraryOpenFailure openFailure() const { return openFailure_; }
    // The library is on a server shared with other stations.
    bool onServer() const { return source_.server.has_value(); }
    const LibrarySource &source() const { return source_; }
    // Why the last failed change failed, when it was not the database's own error.
    LibraryRefusal lastRefusal() const { return refusal_; }
    // How often a station whose server went away tries again.
    void setReconnectInterval(int ms);
    // The manual playlists can be read and saved: from the library, or from
    // the local copy while the shared library's server is away.
    bool keepsPlaylists() const { return connected_ || localCopy_.enabled(); }
    // The database layer's message of the last failure (opening included).
    const QString &lastError() const { return lastError_; }
    QSqlDatabase connection() const;

    TClipBase &ClipBase() { return *clipBase_; }
    // The type names in display order, loaded at creation; the library manager keeps it in step.
    QStringList ClipTypes;

    // Filter of the shared media file chooser, and the folder it last showed.
    static QString MediaFileFilter();
    QString mediaFolder;

    // The picture beside the current clip's media file; null when it has none.
    const QImage &thumbnail() const { return thumbnail_; }

    QStringList LoadClipTypes();
    // Letter case does not count (A to Z); a name differing in trailing spaces is another name.
    bool ClipNameExists(const QString &name);
    // Counts one more play of the clip and refreshes ClipBase; a negative id does nothing.
    // While the server is away the play is kept in the local copy and counted on its return.
    void AddRanking(int clipId);
    // 0 add type name, 1 delete it, 2 rename it to newName: rows changed.
    // 3 replace every type by the lines of name, in order, in one transaction: -1.
    // -1 when not connected or the statement failed.
    int ClipTypeCommand(int op, const QString &name, const QString &newName = QString());

    // Operator accounts. User names match without regard to letter case.
    // While the shared library's server is away, the login is checked
    // against the accounts as the local copy last had them.
    bool CheckLogin(const QString &user, const QString &password, int &rights);
    // An operator can log in: the library is there, or its accounts are kept locally.
    bool canLogIn() const { return connected_ || !localCopy_.accounts().empty(); }
    // Copies the accounts, as stored, into the local copy (a shared library only).
    void keepAccountsCopy();
    // With enable, marks the account of user and password for the automatic
    // login and no other; without it, clears the mark of every account. True
    // when done; false, with every mark as it was, when user and password are
    // wrong or the change failed.
    bool SetAutoLogin(const QString &user, const QString &password, bool enable);
    // The one account marked for automatic login; false unless exactly one is.
    bool GetAutoLogin(QString &user, int &rights);

    // Clips (table ClipLib). The id of a new clip; nothing when it failed.
    std::optional<int> InsertClip(const ClipRecord &clip);
    bool UpdateClip(const ClipRecord &clip);
    bool DeleteClip(int clipId);

    // Saved manual playlists (table ListClip) of this station's channel k, in
    // stored order; entries whose clip is gone are left out. While the server
    // is away, the lists come from and go to the local copy, and are written
    // to the server when it is back.
    std::optional<std::vector<ManualListRow>> ManualListRows(int channel);
    // Replaces the channel's saved list, in one transaction.
    bool SaveManualList(int channel, const std::vector<ManualListItem> &items);
    // Appends one entry at the end of the channel's saved list; its ListID.
    std::optional<int> AppendManualEntry(int channel, int clipId, int iconState = 0);

    // Clips' loudness (the loudness columns of ClipLib).
    struct ClipFile {
        int ClipID = -1;
        QString FileName;
        ClipLoudness loudness;
    };
    // The clips not measured yet, or with loudness: every clip measured.
    std::optional<std::vector<ClipFile>> ClipFiles(bool measured);
    // Stores the measurement of a clip still unmeasured and still pointing at
    // fileName (as stored); its other columns and its row version stay as they
    // are. Refused as ChangedElsewhere when the clip was measured, pointed at
    // another file or deleted since. Other stations see it as an edited row.
    bool SetClipLoudness(int clipId, const QString &fileName, const ClipLoudness &loudness);

signals:
    void thumbnailChanged(const QImage &picture);
    // Another station changed the clip types or the operator accounts.
    void clipTypesChanged();
    void accountsChanged();
    // The server went away (false) or came back (true).
    void reachabilityChanged(bool reachable);

private:
    void open();
    void openServer();
    void loadLibrary();
    void onNotification(const QString &name, const QVariant &payload, bool fromSelf);
    void applyNotifications();
    // After a failed statement: a lost server connection takes the station off line.
    void checkConnection();
    void goOffline();
    void probeServer();
    void probeFinished(const LibraryServerProbe::Outcome &outcome);
    void tryReconnect();
    bool refuse(LibraryRefusal why, const QString &error);
    bool notConnected();
    std::vector<ManualListRow> rowsOf(const std::vector<ManualListItem> &items) const;
    bool saveListLocally(int channel, const std::vector<ManualListItem> &items);
    std::optional<int> appendLocally(int channel, int clipId, int iconState);
    // Writes what the local copy holds back for the server: lists and plays.
    void flushLocalCopy();
    void loadThumbnail();
    bool fail(const QString &error);

    LibrarySource source_;
    QString databaseFile_;
    QString connectionName_;
    LibraryRefusal refusal_ = LibraryRefusal::None;
    std::unique_ptr<LibraryServerProbe> probe_;
    QTimer reconnect_;
    QTimer watch_;
    QTimer notified_;
    bool clipSetChanged_ = false;
    bool typesChanged_ = false;
    bool accountsChanged_ = false;
    std::vector<int> changedClips_;
    LibraryLocalCopy localCopy_;
    bool connected_ = false;
    LibraryOpenFailure openFailure_ = LibraryOpenFailure::None;
    QString lastError_;
    TClipBase *clipBase_ = nullptr;
    QImage thumbnail_;
};
