#include "app/MainFormFixture.h"
#include "editors/LibraryWindowsFixture.h"

#include "app/ClipPane.h"
#include "data/TDM.h"
#include "editors/ClipGridView.h"
#include "playout/PlayoutCore.h"

#include <QAbstractButton>
#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QTabBar>
#include <QTreeWidget>

namespace {

class ClipPaneTest : public MainFormFixture {
protected:
    std::unique_ptr<TDM> dm;
    std::int32_t playMode = 1;
    ClipLibraryServices library;
    std::map<QString, int> ids;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("prog"))));
        dm = std::make_unique<TDM>(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
        ASSERT_TRUE(dm->connected());
        for (const char *type : {"新闻", "体育"})
            dm->ClipTypeCommand(0, QString::fromUtf8(type));
        dm->ClipTypes = dm->LoadClipTypes();
        const std::pair<const char *, const char *> clips[] = {
            {"a", "新闻"}, {"b", "体育"}, {"c", "新闻"}, {"d", "新闻"}, {"e", "体育"}};
        for (const auto &[name, type] : clips) {
            ClipRecord clip;
            clip.ClipName = QString::fromLatin1(name);
            clip.ClipType = QString::fromUtf8(type);
            clip.FileName = root.filePath(clip.ClipName + QStringLiteral(".mpg"));
            QFile(clip.FileName).open(QIODevice::WriteOnly);
            clip.Duration = 30;
            ids[clip.ClipName] = dm->InsertClip(clip).value_or(-1);
        }
        dm->ClipBase().refresh();
        library = StationClipLibrary(*dm, messages, QString(), playMode);
        moreServices = [this](StationServices &services) {
            services.dataModule = dm.get();
            services.clipLibrary = &library;
        };
        create(oneMonitor());
        show();
    }

    QStringList manual() const
    {
        QStringList names;
        for (const ManualEntry &entry : form->playout().channel(0).manual.rows())
            names << entry.ClipName;
        return names;
    }

    // Drops the clips on row of the channel's manual playlist (below the last row for -1).
    void drop(const QStringList &names, int row, const char *format = kClipIdsMimeType)
    {
        QTreeWidget *list = form->channelControls()[0].LV_Manual;
        QList<int> clipIds;
        for (const QString &name : names)
            clipIds << ids[name];
        std::unique_ptr<QMimeData> mime(ClipIdsToMime(clipIds));
        if (QLatin1String(format) != QLatin1String(kClipIdsMimeType)) {
            mime = std::make_unique<QMimeData>();
            mime->setData(QString::fromLatin1(format), QByteArray("1"));
        }
        const QPoint at = row < 0 ? QPoint(5, list->viewport()->height() - 2)
                                  : list->visualItemRect(list->topLevelItem(row)).center();
        // A drop goes to the widget that took the drag when it entered.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
};

}  // namespace

TEST_F(ClipPaneTest, TypeTabsFilterTheGrid)
{
    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    auto *grid = child<ClipGridView>("dxDBGridClip");
    ASSERT_TRUE(grid);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(dm->ClipBase().typeFilter(), QStringLiteral("体育"));
    EXPECT_EQ(grid->model()->rowCount(), 2);
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(dm->ClipBase().filtered());
    EXPECT_EQ(grid->model()->rowCount(), 5);
}

TEST_F(ClipPaneTest, DroppedClipsGoAfterTheRowUnderThePointInGridOrder)
{
    form->resize(1200, 900);
    QCoreApplication::processEvents();
    drop({"a"}, -1);                  // empty list
    drop({"b"}, -1);                  // below the last row
    drop({"c"}, 0);                   // on the first row
    drop({"d", "e"}, 1);              // several at once, on a middle row
    EXPECT_EQ(manual(), (QStringList{"a", "c", "d", "e", "b"}));
    EXPECT_EQ(dm->ManualListRows(0).value().size(), 5u);

    drop({"a"}, 0);                   // already there
    EXPECT_EQ(manual(), (QStringList{"a", "c", "d", "e", "b"}));
    EXPECT_EQ(messages.count(QStringLiteral("节目单里已经有这个节目：a")), 1);

    drop({"a"}, 0, "text/plain");     // not from a clip grid
    EXPECT_EQ(manual().size(), 5);
}

TEST_F(ClipPaneTest, AddIconAppendsTheCurrentClipAndMovesTheGridOn)
{
    auto *add = form->channelControls()[0].PanelDupMain->findChild<QAbstractButton *>(QStringLiteral("SB_AddIcon"));
    ASSERT_TRUE(add);
    dm->ClipBase().setCurrentRow(2);
    add->click();
    add->click();
    add->click();
    EXPECT_EQ(manual(), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(dm->ClipBase().currentRow(), 4);  // the last row stays current
    add->click();
    EXPECT_EQ(manual().size(), 3);
    EXPECT_EQ(messages.count(QStringLiteral("节目单里已经有这个节目：e")), 1);
}

TEST_F(ClipPaneTest, ClipMenuCommands)
{
    auto *pane = child<ClipPane>("PanelClips");
    ASSERT_TRUE(pane);
    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    pane->ID_AddMult->trigger();
    EXPECT_EQ(messages.count(QStringLiteral("请选择具体节目类型,不能在全部节目类型里面添加！")), 1);

    tabs->setCurrentIndex(2);  // 体育: b and e
    messages.answer = false;
    pane->ID_Clear->trigger();
    EXPECT_EQ(dm->ClipBase().rowCount(), 2);
    messages.answer = true;
    pane->ID_Clear->trigger();
    EXPECT_EQ(messages.count(QStringLiteral("是否要清空当前类型素节目？")), 2);
    EXPECT_EQ(dm->ClipBase().rowCount(), 0);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(dm->ClipBase().rowCount(), 3);

    dm->ClipBase().setCurrentRow(0);
    pane->ID_DelOne->trigger();
    EXPECT_EQ(dm->ClipBase().rowCount(), 2);
    EXPECT_EQ(dm->ClipBase().currentClip().ClipName, QStringLiteral("c"));
}
