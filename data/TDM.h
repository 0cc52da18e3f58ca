#pragma once

#include "data/ClipBase.h"
#include "data/ClipRecord.h"

#include <QImage>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>
#include <vector>

// Why the library could not be opened.
enum class LibraryOpenFailure {
    None,
    NotADatabase,   // the file holds something else; it is left untouched
    CannotOpen,     // the database layer refused it (permissions, damage, locked)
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
    ~TDM() override;
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    bool connected() const { return connected_; }
    const QString &databaseFile() const { return databaseFile_; }
    LibraryOpenFailure openFailure() const { return openFailure_; }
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
    void AddRanking(int clipId);
    // 0 add type name, 1 delete it, 2 rename it to newName: rows changed.
    // 3 replace every type by the lines of name, in order, in one transaction: -1.
    // -1 when not connected or the statement failed.
    int ClipTypeCommand(int op, const QString &name, const QString &newName = QString());

    // Operator accounts. User names match without regard to letter case.
    bool CheckLogin(const QString &user, const QString &password, int &rights);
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

    // Saved manual playlists (table ListClip) of channel k, in stored order;
    // entries whose clip is gone are left out.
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
    // Stores a clip's measurement; its other columns stay as they are.
    bool SetClipLoudness(int clipId, const ClipLoudness &loudness);

signals:
    void thumbnailChanged(const QImage &picture);

private:
    void open();
    void loadThumbnail();
    bool fail(const QString &error);

    QString databaseFile_;
    QString connectionName_;
    bool connected_ = false;
    LibraryOpenFailure openFailure_ = LibraryOpenFailure::None;
    QString lastError_;
    TClipBase *clipBase_ = nullptr;
    QImage thumbnail_;
};
