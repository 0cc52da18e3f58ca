/*
 * Shows the shared clip rows in read-only table grids. ClipGridColumns is a proxy that keeps only
 * the ClipLib columns a layout lists and supplies their captions, alignment and drag data.
 * ClipGridView arranges those columns in the layout's order and keeps its current row in step with
 * TClipBase's current row in both directions. Dragged rows travel as clip identifiers in a private
 * MIME type, which ClipIdsToMime writes and ClipIdsFromMime reads.
 */
#include "editors/ClipGridView.h"

#include "data/ClipBase.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <set>

namespace {

// Columns of the shared rows (ClipLib order).
enum SourceColumn { ClipID = 0, ClipName = 1, CN_PY = 2, ClipType = 4, Volume = 5, Singer_Role = 6, FileName = 8,
                    // These are positions in the ClipLib rows; the gaps are columns no grid shows,
                    // and filterAcceptsColumn drops them.
                    Duration = 10, PaiHang = 13, Loudness = 15 };

// Returns the columns in display order, not ClipLib order; the constructor sorts its own copy, and
// arrangeColumns calls this again to get the display order back.
std::vector<ClipGridColumns::Column> columnsOf(ClipGridLayout layout)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (layout == ClipGridLayout::Library)
        return {{ClipName, QStringLiteral("节目名"), true, left},
                {Singer_Role, QStringLiteral("作者"), true, left},
                {ClipType, QStringLiteral("节目类型"), true, left},
                {Duration, QStringLiteral("节目长度"), true, left},
                {Volume, QStringLiteral("缺省音量"), true, right},
                {FileName, QStringLiteral("文件名"), true, left},
                {CN_PY, QStringLiteral("拼音缩写"), false, left},
                {Loudness, QStringLiteral("响度(LUFS)"), true, right}};
    return {{ClipName, QStringLiteral("节目名"), true, left},
            {CN_PY, QStringLiteral("拼音缩写"), false, left},
            {Singer_Role, QStringLiteral("作者"), true, left},
            {ClipType, QStringLiteral("节目类型"), true, left},
            {Duration, QStringLiteral("节目长度{秒}"), true, left},
            {PaiHang, QStringLiteral("播放排行"), true, left},
            {ClipID, QStringLiteral("ClipID"), false, left}};
}

}  // namespace

// The proxy keeps accepted columns in source order. For Pane, the sources 1,2,6,4,10,13,0 sort to
// 0,1,2,4,6,10,13, so proxy column 0 is ClipID and columns_[k] describes proxy column k.
ClipGridColumns::ClipGridColumns(ClipGridLayout layout, QObject *parent)
    : QSortFilterProxyModel(parent), columns_(columnsOf(layout))
{
    // The grid's columns in the order of the shared rows, as the proxy numbers them.
    std::sort(columns_.begin(), columns_.end(), [](const Column &a, const Column &b) { return a.source < b.source; });
}

bool ClipGridColumns::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return columnOf(sourceColumn) >= 0;
}

// The position found is the proxy column, given the sorted columns_; for Library, Loudness (15) is
// the highest source and maps to 7.
int ClipGridColumns::columnOf(int sourceColumn) const
{
    const auto at = std::find_if(columns_.begin(), columns_.end(),
                                 [sourceColumn](const Column &c) { return c.source == sourceColumn; });
    return at == columns_.end() ? -1 : int(at - columns_.begin());
}

QVariant ClipGridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < int(columns_.size())) {
        if (role == Qt::DisplayRole)
            return columns_[std::size_t(section)].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(columns_[std::size_t(section)].alignment);
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// Lets windows retitle a grid column. Only horizontal Display or Edit roles within range are
// accepted, and the caption is kept in columns_ so headerData returns it afterwards.
bool ClipGridColumns::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= int(columns_.size()))
        return false;
    columns_[std::size_t(section)].caption = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

QVariant ClipGridColumns::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() < int(columns_.size()))
        return QVariant::fromValue(columns_[std::size_t(index.column())].alignment);
    return QSortFilterProxyModel::data(index, role);
}

Qt::ItemFlags ClipGridColumns::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable, cells stay uneditable even if the view's edit triggers change.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ClipGridColumns::mimeTypes() const
{
    return {QString::fromLatin1(kClipIdsMimeType)};
}

QMimeData *ClipGridColumns::mimeData(const QModelIndexList &indexes) const
{
    // A selected row arrives once per visible column, so the set keeps one entry per row and
    // orders them by source row.
    std::set<int> rows;
    for (const QModelIndex &index : indexes)
        rows.insert(mapToSource(index).row());
    const auto *source = qobject_cast<const ClipRowsModel *>(sourceModel());
    QList<int> ids;
    for (const int row : rows) {
        const int id = source ? source->clipAt(row).ClipID : -1;
        if (id >= 0)
            ids << id;
    }
    // With no identifier found, nullptr is returned and the view starts no drag.
    return ids.isEmpty() ? nullptr : ClipIdsToMime(ids);
}

ClipGridView::ClipGridView(TClipBase &clips, ClipGridLayout layout, QWidget *parent)
    : QTableView(parent), clips_(clips), layout_(layout), columns_(new ClipGridColumns(layout, this))
{
    setObjectName(QStringLiteral("dxDBGridClip"));
    setAccessibleName(QStringLiteral("dxDBGridClip"));
    columns_->setSourceModel(clips.model());
    setModel(columns_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    if (layout == ClipGridLayout::Pane)
        setToolTip(QStringLiteral("鼠标右键,弹出节目管理菜单!"));
    arrangeColumns();

    // following_ is set while followDataset moves the selection, so those moves are not written
    // back to the dataset.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!following_ && current.isValid())
            clips_.setCurrentRow(columns_->mapToSource(current).row());
    });
    connect(&clips_, &TClipBase::currentChanged, this, &ClipGridView::followDataset);
    // After a reset, the selection is rebuilt from the dataset's current row.
    connect(columns_, &QAbstractItemModel::modelReset, this, [this] { followDataset(clips_.currentRow()); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(columns_->mapToSource(index).row());
    });
    followDataset(clips_.currentRow());
}

// Shows the columns in the grid's order; the hidden ones stay in the model for the language file.
void ClipGridView::arrangeColumns()
{
    const std::vector<ClipGridColumns::Column> order = columnsOf(layout_);
    for (int visual = 0; visual < int(order.size()); ++visual) {
        const int logical = columns_->columnOf(order[std::size_t(visual)].source);
        // The visual index is looked up on each pass because earlier moves shift sections; in
        // Pane, ClipName is logical 1 and moves to visual 0.
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), visual);
        // For Pane this hides CN_PY and ClipID, for Library only CN_PY.
        setColumnHidden(logical, !order[std::size_t(visual)].visible);
    }
}

void ClipGridView::followDataset(int row)
{
    following_ = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // Column 1 is ClipName, which both layouts include, so the proxy has a column for it.
        const QModelIndex index = columns_->mapFromSource(clips_.model()->index(row, 1));
        const QModelIndex current = currentIndex();
        // The selection is replaced only when the row changes, so a multi-row selection that
        // contains the current row survives a repeated notification.
        if (!current.isValid() || current.row() != index.row()) {
            setCurrentIndex(index);
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    }
    following_ = false;
}

QList<int> ClipGridView::selectedClipIds() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << columns_->mapToSource(index).row();
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (const int row : rows)
        ids << clips_.clipAt(row).ClipID;
    return ids;
}

QMimeData *ClipIdsToMime(const QList<int> &clipIds)
{
    QStringList lines;
    for (const int id : clipIds)
        lines << QString::number(id);
    auto *mime = new QMimeData;
    // Identifiers are joined by newlines: 12 and 7 become "12\n7".
    mime->setData(QString::fromLatin1(kClipIdsMimeType), lines.join(QLatin1Char('\n')).toLatin1());
    return mime;
}

QList<int> ClipIdsFromMime(const QMimeData *mime)
{
    QList<int> ids;
    if (!mime || !mime->hasFormat(QString::fromLatin1(kClipIdsMimeType)))
        return ids;
    // Blank, non-numeric and negative lines are skipped, so "12\n\nx\n7" gives 12 and 7.
    for (const QByteArray &line : mime->data(QString::fromLatin1(kClipIdsMimeType)).split('\n')) {
        bool ok = false;
        const int id = line.trimmed().toInt(&ok);
        if (ok && id >= 0)
            ids << id;
    }
    return ids;
}
