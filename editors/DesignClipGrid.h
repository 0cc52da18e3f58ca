#pragma once

#include <QSortFilterProxyModel>
#include <QTableView>

class ClipRowsModel;

// The clip grid of the schedule designer over the shared clip dataset:
// "节目名", "作者", "节目类型", "节目长度", "播放排行", sorted by name.
// Rows are dragged as the identifiers of their clips.
class DesignClipColumns : public QSortFilterProxyModel {
    Q_OBJECT
public:
    static const QString kClipIdsMime;

    explicit DesignClipColumns(ClipRowsModel *clips, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // Columns of the model; the grid shows author before type.
    enum Column { Name, Type, Author, Length, Ranking };

    // The clip of a grid row; -1 for none.
    int clipIdAt(int row) const;
    int sourceRow(int row) const;

    // The identifiers a drag of clip rows carries; empty for any other drag.
    static QList<int> clipIds(const QMimeData *mime);

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    QStringList titles_;
};

// DBGridClip: the grid view, whole rows selected, rows dragged.
class TDesignClipGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDesignClipGrid(ClipRowsModel *clips, QWidget *parent = nullptr);

    DesignClipColumns *columns() const { return columns_; }
    // The clip of the current row; -1 for none.
    int currentClipId() const;

private:
    DesignClipColumns *columns_;
};
