#pragma once

#include "data/ClipRecord.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <map>
#include <vector>

// The rows of the browsing dataset for views: the identifiers of every
// matching clip are read at once, the clips themselves a page at a time as
// views ask for them. One clip can be read again on its own (a play count),
// so a change to one row never reads the whole library again.
class ClipRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ClipRowsModel(QSqlDatabase db, QObject *parent = nullptr);

    // Every clip, or only those whose ClipType is exactly type; false with error when the query fails.
    bool select(bool filtered, const QString &type, QString &error);
    void clear();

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
    bool filtered_ = false;
    QString type_;
    std::vector<int> ids_;
    mutable std::map<int, std::vector<ClipRecord>> pages_;
};
