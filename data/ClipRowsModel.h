#pragma once

#include "data/ClipRecord.h"
#include "data/ClipSearchIndex.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <map>
#include <unordered_map>
#include <vector>

// Which clips the browsing rows hold and in which order.
struct ClipQuery {
    bool filtered = false;  // only the clips whose ClipType is exactly type
    QString type;
    QString search;         // only the clips a search for this text finds (ClipSearchIndex); empty: all
    bool byId = false;      // in ClipID order; otherwise by name (ClipName, then ClipID)
};

// The rows of the browsing dataset for views: the identifiers of every
// matching clip are read at once, the clips themselves a page at a time as
// views ask for them. One clip can be read again on its own (a play count),
// so a change to one row never reads the whole library again.
class ClipRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ClipRowsModel(QSqlDatabase db, QObject *parent = nullptr);

    // False with error when the query fails.
    bool select(const ClipQuery &query, QString &error);
    void clear();
    // Reads the clips' searchable texts now, unless they are in memory already.
    bool prepareSearch(QString &error);
    // The library changed: the next search reads the searchable texts again.
    void forgetSearchTexts() { searchIndex_.clear(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // -1 when the selected rows do not hold the clip.
    int rowOfClip(int clipId) const;
    ClipRecord clipAt(int row) const;
    // Reads one clip again and tells the views.
    void refreshClip(int clipId);

private:
    static constexpr int kPageRows = 256;
    const std::vector<ClipRecord> &page(int number) const;

    QSqlDatabase db_;
    ClipSearchIndex searchIndex_;
    std::vector<int> ids_;
    std::unordered_map<int, int> rowOfId_;
    mutable std::map<int, std::vector<ClipRecord>> pages_;
};
