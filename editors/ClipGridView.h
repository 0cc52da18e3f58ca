#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <vector>

class QMimeData;
class TClipBase;

// Which columns a clip grid shows: the playout window's clip pane and the
// schedule designer, or the library manager.
enum class ClipGridLayout { Pane, Library };

// The columns of the shared clip rows one grid shows, in its order, with
// their captions. Rows are those of the shared dataset, one for one; dragging
// rows carries their clip identifiers.
class ClipGridColumns : public QSortFilterProxyModel {
    Q_OBJECT
public:
    struct Column {
        int source;       // column of the shared rows (ClipLib order)
        QString caption;
        bool visible;
        Qt::Alignment alignment;
    };

    // Columns of the shared rows (ClipLib order) that windows size or retitle.
    static constexpr int ClipNameColumn = 1;
    static constexpr int ClipTypeColumn = 4;
    static constexpr int AuthorColumn = 6;
    static constexpr int DurationColumn = 10;

    ClipGridColumns(ClipGridLayout layout, QObject *parent = nullptr);

    const std::vector<Column> &columns() const { return columns_; }
    // The grid column that shows a ClipLib column; -1 when this grid lacks it.
    int columnOf(int sourceColumn) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    std::vector<Column> columns_;
};

// A read-only grid over the shared clip dataset. Its current row is the
// dataset's current row both ways; one or several rows can be selected and
// dragged to a playlist (see ClipIdsFromMime).
class ClipGridView : public QTableView {
    Q_OBJECT
public:
    ClipGridView(TClipBase &clips, ClipGridLayout layout, QWidget *parent = nullptr);

    ClipGridColumns *columnsModel() const { return columns_; }
    // The clip identifiers of the selected rows, top to bottom.
    QList<int> selectedClipIds() const;
    TClipBase &clips() const { return clips_; }
    ClipGridLayout gridLayout() const { return layout_; }

signals:
    // A row was double-clicked (the grid's edit command).
    void rowActivated(int row);

private:
    void followDataset(int row);
    void arrangeColumns();

    TClipBase &clips_;
    ClipGridLayout layout_;
    ClipGridColumns *columns_;
    bool following_ = false;
};

// The MIME type of dragged clips: their identifiers as decimal text, one per line.
inline constexpr char kClipIdsMimeType[] = "application/x-ravelle-clip-ids";
QMimeData *ClipIdsToMime(const QList<int> &clipIds);
// The clip identifiers a drag carries; empty when it carries no clips.
QList<int> ClipIdsFromMime(const QMimeData *mime);
