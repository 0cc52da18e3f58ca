/*
 * Drives the clip library from the main window's ID_SET_CLIP action. With enough rights it opens
 * the manager, where nested dialog handlers add a type and then a clip from a copied media file;
 * without rights the library's opener is never called and one message is shown. The database lives
 * under root/prog and is handed to the main window through dataModule before create, and the file
 * chooser is replaced so the clip editor gets the copied media.
 */
#include "app/MainFormFixture.h"
#include "editors/LibraryWindowsFixture.h"

#include "MediaFixtures.h"
#include "data/ScheduleTime.h"
#include "data/TDM.h"
#include "editors/ClipManageForm.h"
#include "editors/ClipTypeDialogs.h"
#include "editors/ManageForm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

// The operator opens the clip library from the main window, adds a type and a
// clip from a file, and finds it in the library and the clip pane's tabs.
TEST_F(MainFormFixture, ClipLibraryCommandAddsATypeAndAClip)
{
    QDir().mkpath(root.filePath(QStringLiteral("prog")));
    TDM dm(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
    ASSERT_TRUE(dm.connected());
    const QString media = MediaFixtureCopy(Media::Mpeg2Pal, root);
    dataModule = &dm;
    moreOutside = [&media](StationOutside &outside) {
        // The chooser ignores its parent, flag and filter and returns the one copied file.
        outside.chooseMediaFiles = [&media](QWidget *, bool, const QString &) { return QStringList{media}; };
    };
    create(oneMonitor());
    show();
    // Rights are raised after the window is shown and before the command runs; the second test
    // shows that 0 gets the command refused.
    station.params.Popedom = 1;

    QString shownLength;
    bool pictureShown = false;
    OnDialog(QStringLiteral("TManageForm"), [&](QDialog *d) {
        auto *manager = static_cast<TManageForm *>(d);
        // Each handler is set up before the step that opens its dialog and runs while that dialog
        // is open, so the handlers nest in the order the dialogs open.
        OnDialog(QStringLiteral("TClipEditForm"), [](QDialog *t) {
            auto *typeName = static_cast<TClipEditForm *>(t);
            typeName->EditType->setText(QStringLiteral("新闻"));
            typeName->BtnOK->click();
        });
        manager->PM_AddType->trigger();
        // The tree's first top-level item holds the types as children; selecting the new type
        // before SB_Add gives the clip editor that type.
        QTreeWidgetItem *allClips = manager->TV_ClipTypes->topLevelItem(0);
        ASSERT_EQ(allClips->childCount(), 1);
        manager->TV_ClipTypes->setCurrentItem(allClips->child(0));

        OnDialog(QStringLiteral("TClipManageForm"), [&](QDialog *e) {
            auto *editor = static_cast<TClipManageForm *>(e);
            editor->SB_File->click();
            shownLength = editor->LabelLen->text();
            pictureShown = !editor->ImageClip->pixmap().isNull();
            editor->SP_Tool_Save->click();
            editor->SP_Tool_Close->click();
        });
        manager->SB_Add->click();
        manager->SB_Close->click();
    });
    child<QAction>("ID_SET_CLIP")->trigger();

    EXPECT_NE(shownLength, QStringLiteral("00:00:00"));
    EXPECT_TRUE(pictureShown);
    QSqlQuery query(dm.connection());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ClipName, ClipType, FileName, Duration FROM ClipLib")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("新闻"));
    EXPECT_EQ(query.value(2).toString(), media);
    // The stored duration, formatted, must equal the length the editor showed, tying the label to
    // the saved row.
    EXPECT_EQ(FormatSeconds(query.value(3).toInt()), shownLength);
    EXPECT_FALSE(query.next());

    auto *tabs = child<QTabBar>("TabCtrlClipTypes");
    // Two tabs: the all-clips tab followed by the new type.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("所有节目"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("新闻"));
    EXPECT_FALSE(dm.ClipBase().filtered());
}

TEST_F(MainFormFixture, ClipLibraryNeedsRights)
{
    bool opened = false;
    moreServices = [&](StationServices &services) {
        services.openClipLibrary = [&opened](QWidget *) { opened = true; };
    };
    create(oneMonitor());
    show();
    station.params.Popedom = 0;
    child<QAction>("ID_SET_CLIP")->trigger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.count(QStringLiteral("用户权限不够,不能进行操作!")), 1);
}
