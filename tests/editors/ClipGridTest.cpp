/*
 * Checks the clip grid view against the clip dataset: which columns each layout shows and in what
 * order, that the grid's current row and the dataset's current row follow each other, and that
 * selected rows drag as a MIME payload of clip ids. The tests take their library and the addTypes
 * and addClip helpers from the shared library-windows fixture, and each builds its own
 * ClipGridView over dm->ClipBase().
 */
#include "LibraryWindowsFixture.h"

#include "editors/ClipGridView.h"

#include <QHeaderView>
#include <QMimeData>

namespace {

// Lists the captions a user sees, left to right: it walks the header's visual positions, maps each
// to its model column and skips hidden ones, so a moved column shows in its moved place.
QStringList visibleCaptions(const ClipGridView &grid)
{
    QStringList captions;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            captions << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return captions;
}

}  // namespace

using ClipGridTest = LibraryWindowsFixture;

TEST_F(ClipGridTest, EachLayoutShowsItsColumnsInOrderAndKeepsTheHiddenOnes)
{
    ClipGridView pane(dm->ClipBase(), ClipGridLayout::Pane);
    EXPECT_EQ(visibleCaptions(pane), (QStringList{"节目名", "作者", "节目类型", "节目长度{秒}", "播放排行"}));
    // The model keeps seven columns while only five show; the two checked below stay in the model
    // but hidden.
    EXPECT_EQ(pane.model()->columnCount(), 7);
    EXPECT_TRUE(pane.isColumnHidden(pane.columnsModel()->columnOf(2)));   // CN_PY
    EXPECT_TRUE(pane.isColumnHidden(pane.columnsModel()->columnOf(0)));   // ClipID
    EXPECT_EQ(pane.toolTip(), QStringLiteral("鼠标右键,弹出节目管理菜单!"));
    EXPECT_EQ(pane.accessibleName(), QStringLiteral("dxDBGridClip"));

    ClipGridView library(dm->ClipBase(), ClipGridLayout::Library);
    EXPECT_EQ(visibleCaptions(library),
              (QStringList{"节目名", "作者", "节目类型", "节目长度", "缺省音量", "文件名", "响度(LUFS)"}));
    // columnOf maps a column of the clip table to its place in the grid, so the test finds the
    // volume column whatever order the layout gave it.
    const int volume = library.columnsModel()->columnOf(5);
    EXPECT_TRUE(library.model()->headerData(volume, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);

    // A caption from a language file replaces the designed one.
    library.model()->setHeaderData(0, Qt::Horizontal, QStringLiteral("Pinyin"));
    EXPECT_EQ(library.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pinyin"));
}

TEST_F(ClipGridTest, CurrentRowIsTheDatasetsBothWays)
{
    addTypes({"新闻"});
    for (const char *name : {"a", "b", "c"})
        addClip(QString::fromLatin1(name), QStringLiteral("新闻"));
    ClipGridView grid(dm->ClipBase(), ClipGridLayout::Pane);

    dm->ClipBase().setCurrentRow(2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // Moving the view's current index to row 1 must move the dataset to the clip named b.
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(dm->ClipBase().currentRow(), 1);
    EXPECT_EQ(dm->ClipBase().currentClip().ClipName, QStringLiteral("b"));
}

TEST_F(ClipGridTest, DraggedRowsCarryTheirClipsTopToBottom)
{
    addTypes({"新闻"});
    const int a = addClip(QStringLiteral("a"), QStringLiteral("新闻"));
    addClip(QStringLiteral("b"), QStringLiteral("新闻"));
    const int c = addClip(QStringLiteral("c"), QStringLiteral("新闻"));
    ClipGridView grid(dm->ClipBase(), ClipGridLayout::Pane);

    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 2 was selected before row 0, yet the ids come out as a then c: top to bottom, not in the
    // order of selection.
    EXPECT_EQ(grid.selectedClipIds(), (QList<int>{a, c}));

    std::unique_ptr<QMimeData> mime(grid.model()->mimeData(grid.selectionModel()->selectedIndexes()));
    ASSERT_TRUE(mime);
    EXPECT_EQ(ClipIdsFromMime(mime.get()), (QList<int>{a, c}));
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsDragEnabled);

    QMimeData text;
    text.setText(QStringLiteral("1\n2"));
    // Text that lists numbers gives no ids, and neither does a null payload.
    EXPECT_TRUE(ClipIdsFromMime(&text).isEmpty());
    EXPECT_TRUE(ClipIdsFromMime(nullptr).isEmpty());
}
