/*
 * Wraps the shared clip rows in a proxy that keeps five source columns, relabels them, shows
 * durations as text and sorts by name, then shows that proxy in a read-only table whose rows drag
 * out as clip identifiers. The proxy's columns, in source order, are Name, Type, Author, Length
 * and Ranking. The view moves Author in front of Type for display only. A drag packs the selected
 * rows' identifiers as a comma-separated list under kClipIdsMime, and the drop side reads them
 * back with the static clipIds.
 */
#include "editors/DesignClipGrid.h"

#include "data/ClipRowsModel.h"
#include "data/ScheduleTime.h"

#include <QHeaderView>
#include <QMimeData>

#include <algorithm>
#include <array>

namespace {

// ClipRowsModel columns shown, in the model's order (DesignClipColumns::Column).
enum SourceColumn { ClipName = 1, ClipType = 4, SingerRole = 6, Duration = 10, PaiHang = 13 };
// Proxy column k is the k-th entry here, because a column filter keeps source order: source column
// 6 becomes proxy column 2 (Author).
constexpr std::array<int, 5> kShown{ClipName, ClipType, SingerRole, Duration, PaiHang};
// Header titles by proxy column, in the same order as kShown; setHeaderData can replace them one
// by one.
const char *const kTitles[] = {"节目名", "节目类型", "作者", "节目长度", "播放排行"};

}  // namespace

const QString DesignClipColumns::kClipIdsMime = QStringLiteral("application/x-ravelle-clip-ids");

DesignClipColumns::DesignClipColumns(ClipRowsModel *clips, QObject *parent) : QSortFilterProxyModel(parent)
{
    for (const char *title : kTitles)
        titles_ << QString::fromUtf8(title);
    setSourceModel(clips);
    setSortRole(Qt::DisplayRole);
    setSortLocaleAware(true);
    // Sorting is on proxy column 0; the default lessThan compares the source model's display data,
    // so the duration text made in data() plays no part in ordering.
    sort(Name, Qt::AscendingOrder);
}

bool DesignClipColumns::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    // Any source column not listed, such as 0 or 2, is hidden from the grid.
    return std::find(kShown.begin(), kShown.end(), sourceColumn) != kShown.end();
}

QVariant DesignClipColumns::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == Length)
        return FormatSeconds(QSortFilterProxyModel::data(index, role).toInt());
    return QSortFilterProxyModel::data(index, role);
}

QVariant DesignClipColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the five horizontal titles are served from titles_; vertical headers and other roles
    // come from the source.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_[section];
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool DesignClipColumns::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Refuses vertical sections, roles other than edit or display, and any index outside the five
    // titles.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= titles_.size())
        return false;
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DesignClipColumns::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList DesignClipColumns::mimeTypes() const
{
    return {kClipIdsMime};
}

QMimeData *DesignClipColumns::mimeData(const QModelIndexList &indexes) const
{
    QStringList ids;
    for (const QModelIndex &index : indexes) {
        const QString id = QString::number(clipIdAt(index.row()));
        // With whole-row selection each row gives one index per column, so one selected row gives
        // five indexes with the same identifier; the contains check keeps one entry.
        if (index.isValid() && !ids.contains(id))
            ids << id;
    }
    auto *mime = new QMimeData;
    // The identifiers travel as Latin-1 text, for example "12,34"; clipIds splits it back.
    mime->setData(kClipIdsMime, ids.join(QLatin1Char(',')).toLatin1());
    return mime;
}

int DesignClipColumns::sourceRow(int row) const
{
    // Maps through the Name column so the row is found whichever column was clicked.
    return mapToSource(index(row, Name)).row();
}

int DesignClipColumns::clipIdAt(int row) const
{
    const int source = sourceModel() ? sourceRow(row) : -1;
    // The cast relies on the source being the ClipRowsModel set in the constructor; an unmapped
    // row gives -1.
    return source < 0 ? -1 : static_cast<ClipRowsModel *>(sourceModel())->clipAt(source).ClipID;
}

QList<int> DesignClipColumns::clipIds(const QMimeData *mime)
{
    QList<int> ids;
    if (!mime || !mime->hasFormat(kClipIdsMime))
        return ids;
    // Empty pieces are skipped and pieces that are not whole numbers are dropped, so "12,,x,34"
    // gives 12 and 34.
    for (const QString &part : QString::fromLatin1(mime->data(kClipIdsMime)).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

TDesignClipGrid::TDesignClipGrid(ClipRowsModel *clips, QWidget *parent)
    : QTableView(parent), columns_(new DesignClipColumns(clips, this))
{
    setObjectName(QStringLiteral("DBGridClip"));
    setModel(columns_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Moves logical Author (2) to visual position 1, so the columns show as name, author, type,
    // length, ranking; widths below are still set by logical column.
    horizontalHeader()->moveSection(DesignClipColumns::Author, DesignClipColumns::Type);
    setColumnWidth(DesignClipColumns::Name, 250);
    setColumnWidth(DesignClipColumns::Author, 150);
    setColumnWidth(DesignClipColumns::Type, 150);
    setToolTip(QStringLiteral("鼠标右键,进行节目管理操作"));
}

int TDesignClipGrid::currentClipId() const
{
    const QModelIndex current = currentIndex();
    // No current index gives -1, the same value clipIdAt uses for no clip.
    return current.isValid() ? columns_->clipIdAt(current.row()) : -1;
}
