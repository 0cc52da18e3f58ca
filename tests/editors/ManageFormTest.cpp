/*
 * Tests of the clip library windows over the LibraryWindowsFixture database: the management form
 * with its type tree and clip grid, the clip editor, the type-name dialog and the type sort
 * dialog. Modal dialogs are answered by handlers armed through OnDialog before the click that
 * opens them. Type results are checked in three places that must agree: the ClipTypes table in
 * rowid order, the cached dm->ClipTypes list and the tree. The editor tests cover field checks in
 * their order, media probing, stepping through the dataset, the ranking reset, refusal of a stale
 * edit, delete confirmation and accessible names.
 */
#include "LibraryWindowsFixture.h"

#include "MediaFixtures.h"
#include "editors/ClipGridView.h"
#include "editors/ClipManageForm.h"
#include "editors/ClipTypeDialogs.h"
#include "editors/ManageForm.h"
#include "player/ClipProbe.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Answers the type-name dialog with text (cancels for a null text).
void answerTypeName(const QString &text)
{
    // Must be called before the click that opens the dialog. Only a null QString cancels; an empty
    // or blank string is typed and confirmed with OK.
    OnDialog(QStringLiteral("TClipEditForm"), [text](QDialog *d) {
        auto *form = static_cast<TClipEditForm *>(d);
        if (text.isNull()) {
            form->BtnCancel->click();
            return;
        }
        form->EditType->setText(text);
        form->BtnOK->click();
    });
}

QStringList treeTypes(const TManageForm &form)
{
    QStringList types;
    // The tree has one root, the all-clips node, with one child per type in table order; when
    // there is no root the list is empty.
    QTreeWidgetItem *root = form.TV_ClipTypes->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        types << root->child(i)->text(0);
    return types;
}

void selectType(TManageForm &form, int index)
{
    QTreeWidgetItem *root = form.TV_ClipTypes->topLevelItem(0);
    // Index -1 selects the root, which clears the type filter; other indexes select that type's
    // child node.
    form.TV_ClipTypes->setCurrentItem(index < 0 ? root : root->child(index));
}

}  // namespace

using ManageFormTest = LibraryWindowsFixture;

TEST_F(ManageFormTest, TypeOperationsKeepTableListAndTreeInStep)
{
    addTypes({"新闻", "体育"});
    addClip(QStringLiteral("球赛"), QStringLiteral("体育"));
    TManageForm form(services);
    EXPECT_EQ(treeTypes(form), (QStringList{"新闻", "体育"}));
    EXPECT_EQ(form.TV_ClipTypes->topLevelItem(0)->text(0), QStringLiteral("所有节目"));

    // Add: a second row of an existing name is allowed; blanks and cancel add nothing.
    for (const QString &answer : {QStringLiteral("  电影 "), QStringLiteral("新闻"), QStringLiteral("   "), QString()}) {
        answerTypeName(answer);
        form.AddTypeClick();
    }
    EXPECT_EQ(column("SELECT ClipType FROM ClipTypes ORDER BY rowid"), (QStringList{"新闻", "体育", "电影", "新闻"}));
    EXPECT_EQ(dm->ClipTypes, (QStringList{"新闻", "体育", "电影", "新闻"}));
    EXPECT_EQ(treeTypes(form), dm->ClipTypes);
    // A tab in the name is refused with one warning and adds no row.
    answerTypeName(QStringLiteral("a\tb"));
    form.AddTypeClick();
    EXPECT_EQ(messages.count(QStringLiteral("类型名称不能含有制表符或换行！")), 1);

    // Rename: the type's clips keep the old text.
    selectType(form, 1);
    answerTypeName(QStringLiteral("球类"));
    form.EditTypeClick();
    EXPECT_EQ(dm->ClipTypes, (QStringList{"新闻", "球类", "电影", "新闻"}));
    EXPECT_EQ(scalar("SELECT ClipType FROM ClipLib").toString(), QStringLiteral("体育"));
    EXPECT_EQ(form.selectedType(), QStringLiteral("球类"));

    // Delete asks first; both rows of a doubled name go; clips stay.
    selectType(form, 0);
    messages.answer = false;
    form.DelTypeClick();
    EXPECT_EQ(dm->ClipTypes.size(), 4);
    messages.answer = true;
    form.DelTypeClick();
    EXPECT_EQ(dm->ClipTypes, (QStringList{"球类", "电影"}));
    EXPECT_EQ(column("SELECT ClipType FROM ClipTypes ORDER BY rowid"), dm->ClipTypes);
    EXPECT_EQ(treeTypes(form), dm->ClipTypes);
    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 1);

    // Reorder: the second moves up; the table is rewritten, all clips shown.
    OnDialog(QStringLiteral("TClipSortForm"), [](QDialog *d) {
        auto *sort = static_cast<TClipSortForm *>(d);
        EXPECT_EQ(sort->LB_ClipTypes->currentRow(), 0);
        sort->BtnUp->click();  // the first cannot go up
        sort->LB_ClipTypes->setCurrentRow(1);
        sort->BtnUp->click();
        sort->BtnOK->click();
    });
    form.SortTypeClick();
    // The table is rewritten in the new rowid order, the tree follows it, and the dataset filter
    // is cleared.
    EXPECT_EQ(column("SELECT ClipType FROM ClipTypes ORDER BY rowid"), (QStringList{"电影", "球类"}));
    EXPECT_EQ(treeTypes(form), (QStringList{"电影", "球类"}));
    EXPECT_FALSE(dm->ClipBase().filtered());
}

TEST_F(ManageFormTest, WithOneTypeDeleteDoesNothingAndAsksNothing)
{
    addTypes({"新闻"});
    TManageForm form(services);
    selectType(form, 0);
    // With a single type, delete returns before asking anything.
    form.DelTypeClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dm->ClipTypes, QStringList{"新闻"});
}

TEST_F(ManageFormTest, TypeNodesFilterTheSharedDataset)
{
    addTypes({"新闻", "体育"});
    addClip(QStringLiteral("a"), QStringLiteral("新闻"));
    addClip(QStringLiteral("b"), QStringLiteral("体育"));
    addClip(QStringLiteral("c"), QStringLiteral("新闻"));
    TManageForm form(services);
    // No type is selected yet, so all three clips show.
    EXPECT_EQ(form.dxDBGridClip->model()->rowCount(), 3);
    selectType(form, 0);
    // Selecting a type node sets the filter on the dataset shared through dm, so the grid shows
    // the two news clips; selecting the root shows all three again.
    EXPECT_EQ(dm->ClipBase().typeFilter(), QStringLiteral("新闻"));
    EXPECT_EQ(form.dxDBGridClip->model()->rowCount(), 2);
    selectType(form, -1);
    EXPECT_EQ(form.dxDBGridClip->model()->rowCount(), 3);

    // The type menu offers delete and rename only on a type node.
    selectType(form, -1);
    // aboutToShow is emitted by hand because no menu is actually opened; the handler sets item
    // visibility from the current node.
    emit form.PM_Type->aboutToShow();
    EXPECT_FALSE(form.PM_DelType->isVisible());
    EXPECT_FALSE(form.PM_EditType->isVisible());
    selectType(form, 1);
    emit form.PM_Type->aboutToShow();
    EXPECT_TRUE(form.PM_DelType->isVisible());

    // Bulk add needs a type node.
    selectType(form, -1);
    // With the root selected, bulk add warns and goes no further.
    form.SB_AddMult->click();
    EXPECT_EQ(messages.count(QStringLiteral("请在左边的类型列表里选择节目类型！")), 1);
}

TEST_F(ManageFormTest, AnOperatorAddsAClipFromAFile)
{
    addTypes({"新闻", "体育"});
    // The media sits in a Sport subfolder so that the suggested clip name joins folder and file
    // name: Sport_match.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Sport")));
    const QString media = dir.filePath(QStringLiteral("Sport/match.mpg"));
    ASSERT_TRUE(QFile::copy(MediaFixture(Media::Mpeg2Pal), media));
    chosenFiles = {media};

    TManageForm form(services);
    selectType(form, 1);
    bool edited = false;
    // edited proves that this handler ran before the modal loop started by SB_Add returned.
    OnDialog(QStringLiteral("TClipManageForm"), [&](QDialog *d) {
        auto *editor = static_cast<TClipManageForm *>(d);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("节目管理【添加节目】"));
        // Adding mode hides the previous-clip button. The type defaults to the node selected in
        // the tree, and balance index 2 and volume 50 are the values a new clip starts with.
        EXPECT_FALSE(editor->SP_Tool_Pre->isVisibleTo(editor));
        EXPECT_EQ(editor->CB_ClipType->currentText(), QStringLiteral("体育"));
        EXPECT_EQ(editor->CB_Balance->currentIndex(), 2);
        EXPECT_EQ(editor->SE_Volume->value(), 50);

        // SB_File asks the fixture's chooser, which answers media; the probe then fills in the
        // length, the kept length, the thumbnail and the initials.
        editor->SB_File->click();
        EXPECT_EQ(editor->EditFileName->text(), media);
        EXPECT_EQ(editor->EditClipName->text(), QStringLiteral("Sport_match"));
        EXPECT_NE(editor->LabelLen->text(), QStringLiteral("00:00:00"));
        EXPECT_GT(editor->keptLength(), 0);
        EXPECT_FALSE(editor->ImageClip->pixmap().isNull());
        EXPECT_EQ(editor->EditCNPY->text(), QStringLiteral("S"));

        // A name with quote and comment characters, which must be stored exactly as typed.
        editor->EditClipName->setText(QStringLiteral("体育 Match'; --"));
        editor->EditClipOsd->setText(QStringLiteral("现场直播"));
        editor->SE_Volume->setValue(80);
        editor->SP_Tool_Save->click();
        // A successful save clears the file field, so another clip can be added in the same
        // editor.
        EXPECT_EQ(editor->LabelNotice->text(), QStringLiteral("数据保存成功!"));
        EXPECT_TRUE(editor->EditFileName->text().isEmpty());
        edited = true;
        editor->SP_Tool_Close->click();
    });
    form.SB_Add->click();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();

    // After the editor closes, the new clip is the dataset's current clip.
    const ClipRecord clip = dm->ClipBase().currentClip();
    EXPECT_EQ(clip.ClipName, QStringLiteral("体育 Match'; --"));
    EXPECT_EQ(clip.CN_PY, QStringLiteral("TYM-"));
    // The stored initials come with their length, 4 for TYM-.
    EXPECT_EQ(clip.CN_Len, 4);
    EXPECT_EQ(clip.ClipType, QStringLiteral("体育"));
    EXPECT_EQ(clip.Volume, 80);
    // An empty author is stored as No Name, the format comes from the probe, and balance index 2
    // is stored as 0.
    EXPECT_EQ(clip.Singer_Role, QStringLiteral("No Name"));
    EXPECT_EQ(clip.FileName, media);
    EXPECT_EQ(clip.ClipOsd, QStringLiteral("现场直播"));
    EXPECT_GT(clip.Duration, 0);
    EXPECT_GT(clip.TotalFrame, 0);
    EXPECT_EQ(clip.Videofmt, QStringLiteral("MPEG2"));
    EXPECT_EQ(clip.Balance, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 1);
    EXPECT_TRUE(QFile::exists(ThumbnailPath(media)));
}

TEST_F(ManageFormTest, SavingChecksTheFieldsInOrder)
{
    addTypes({"新闻"});
    addClip(QStringLiteral("Evening News"), QStringLiteral("新闻"));
    // Adding with no preselected type, so the type box starts with nothing chosen.
    TClipManageForm editor(services, ClipEditorState::Adding, QString());
    const QString media = MediaFixtureCopy(Media::Mpeg1, dir);

    struct Step {
        std::function<void()> change;
        const char *message;
    };
    // Each step makes one more field valid and expects the next check's message, so the order is
    // empty name, blank name, tab, type, file, duplicate. The duplicate check ignores case and
    // trailing spaces: evening news with a trailing space matches Evening News.
    const Step steps[] = {
        {[] {}, "请输入节目名称！"},
        {[&] { editor.EditClipName->setText(QStringLiteral("  ")); }, "请输入节目名称！"},
        {[&] { editor.EditClipName->setText(QStringLiteral("a\tb")); }, "节目名称不能含有制表符或换行！"},
        {[&] { editor.EditClipName->setText(QStringLiteral("evening news")); }, "请选择节目类型！"},
        {[&] { editor.CB_ClipType->setCurrentIndex(0); }, "请选择节目文件！"},
        {[&] {
             editor.takeFile(media);
             editor.EditClipName->setText(QStringLiteral("evening news "));
         },
         "节目名称已经存在，请重新输入！"},
    };
    for (const Step &step : steps) {
        // Every refused save must show exactly one message, captioned with the adding title.
        messages.shown.clear();
        step.change();
        EXPECT_FALSE(editor.save());
        ASSERT_EQ(messages.shown.size(), 1u) << step.message;
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(step.message));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("节目管理【添加节目】"));
    }
    // None of the refused saves wrote a row, and the author field now holds No Name.
    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 1);
    EXPECT_EQ(editor.EditAuthor->text(), QStringLiteral("No Name"));

    // A long name with quotes is stored as typed.
    const QString longName = QStringLiteral("'\";%_\\").repeated(200).left(993) + QStringLiteral("名称-1000");
    ASSERT_EQ(longName.size(), 1000);
    editor.EditClipName->setText(longName);
    EXPECT_TRUE(editor.save());
    // value(1) is the second clip by ClipID, the one saved after Evening News.
    EXPECT_EQ(column("SELECT ClipName FROM ClipLib ORDER BY ClipID").value(1), longName);
}

TEST_F(ManageFormTest, FilesThatAreNotMediaAreRefusedAndNothingIsKept)
{
    addTypes({"新闻"});
    TClipManageForm editor(services, ClipEditorState::Adding, QStringLiteral("新闻"));
    // Each failure must name both its reason and the path: a missing file, an empty file, and a
    // text file that the probe rejects.
    const std::pair<QString, const char *> bad[] = {
        {dir.filePath(QStringLiteral("gone.mpg")), "文件不存在"},
        {file(QStringLiteral("empty.mpg"), QByteArray()), "文件是空的"},
        {file(QStringLiteral("text.mpg"), QByteArray("not a picture\n").repeated(100)), "不是媒体文件"},
    };
    for (const auto &[path, reason] : bad) {
        messages.shown.clear();
        editor.takeFile(path);
        ASSERT_EQ(messages.shown.size(), 1u) << reason;
        EXPECT_TRUE(messages.shown[0].text.contains(QString::fromUtf8(reason))) << messages.shown[0].text.toStdString();
        EXPECT_TRUE(messages.shown[0].text.contains(path));
        // A refused file leaves no file name and no kept length, so the later save still fails.
        EXPECT_TRUE(editor.EditFileName->text().isEmpty());
        EXPECT_EQ(editor.keptLength(), 0);
    }
    editor.EditClipName->setText(QStringLiteral("x"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 0);
}

TEST_F(ManageFormTest, EditingStepsThroughTheDatasetAndResetsTheRanking)
{
    addTypes({"新闻"});
    // Rankings 7, 3 and 5 make the reset on edit visible.
    addClip(QStringLiteral("first"), QStringLiteral("新闻"), 7);
    addClip(QStringLiteral("second"), QStringLiteral("新闻"), 3);
    const int third = addClip(QStringLiteral("third"), QStringLiteral("新闻"), 5);
    // The editor opens on the dataset's current row, here the first clip.
    dm->ClipBase().setCurrentRow(0);
    std::vector<ClipRecord> edited;
    // clipEdited records each saved clip, so the test can count the notifications.
    services.clipEdited = [&edited](const ClipRecord &clip) { edited.push_back(clip); };

    TClipManageForm editor(services, ClipEditorState::Editing, QStringLiteral("新闻"));
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("节目管理【编辑节目】"));
    EXPECT_TRUE(editor.SP_Tool_Pre->isVisibleTo(&editor));
    EXPECT_EQ(editor.EditClipName->text(), QStringLiteral("first"));
    // The 60-second duration given by addClip is shown as 01:00.
    EXPECT_EQ(editor.LabelLen->text(), QStringLiteral("01:00"));
    // Previous on the first row stays there; three Nexts over three rows stop at the last one.
    editor.SP_Tool_Pre->click();
    EXPECT_EQ(editor.EditClipName->text(), QStringLiteral("first"));
    editor.SP_Tool_Next->click();
    editor.SP_Tool_Next->click();
    editor.SP_Tool_Next->click();
    EXPECT_EQ(editor.EditClipName->text(), QStringLiteral("third"));

    // An edited clip may take another clip's name; its ranking starts again.
    editor.EditClipName->setText(QStringLiteral("FIRST"));
    editor.CB_Balance->setCurrentIndex(1);
    editor.EditClipOsd->setText(QStringLiteral("新字幕"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClipName || '/' || PaiHang || '/' || Balance FROM ClipLib WHERE ClipID=%1")
                         .arg(third))
                  .toString(),
              QStringLiteral("FIRST/0/1"));
    EXPECT_EQ(scalar("SELECT PaiHang FROM ClipLib WHERE ClipName='first'").toInt(), 7);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].ClipID, third);
    EXPECT_EQ(edited[0].ClipOsd, QStringLiteral("新字幕"));
    // The dataset's current clip follows the editor to the clip it saved.
    EXPECT_EQ(dm->ClipBase().currentClipId(), third);
}

// Another station saved the clip while this editor had it open: the save is
// refused with a message, never written over theirs; the editor's own saves
// follow each other without being taken for someone else's.
TEST_F(ManageFormTest, AnEditOfAClipChangedMeanwhileIsRefused)
{
    addTypes({"新闻"});
    addClip(QStringLiteral("news"), QStringLiteral("新闻"));
    dm->ClipBase().setCurrentRow(0);
    TClipManageForm editor(services, ClipEditorState::Editing, QStringLiteral("新闻"));
    editor.show();
    editor.EditClipOsd->setText(QStringLiteral("mine 1"));
    ASSERT_TRUE(editor.save());
    editor.EditClipOsd->setText(QStringLiteral("mine 2"));
    ASSERT_TRUE(editor.save());

    QSqlQuery theirs(dm->connection());
    // The outside change bumps RowVersion the way another station's save would; the editor's next
    // save is then refused and their text stays.
    ASSERT_TRUE(theirs.exec(QStringLiteral("UPDATE ClipLib SET ClipOsd = 'theirs', RowVersion = RowVersion + 1")));
    editor.EditClipOsd->setText(QStringLiteral("mine 3"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(messages.count(QStringLiteral("该节目在您打开之后已被其他工作站修改或删除，本次修改没有保存。请重新打开该节目再修改。")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClipOsd FROM ClipLib")).toString(), QStringLiteral("theirs"));
}

TEST_F(ManageFormTest, DeletingAClipAsksFirst)
{
    addTypes({"新闻"});
    addClip(QStringLiteral("a"), QStringLiteral("新闻"));
    addClip(QStringLiteral("b"), QStringLiteral("新闻"));
    TManageForm form(services);
    // Row 1, clip b, is current; after it is deleted the current row moves to 0.
    dm->ClipBase().setCurrentRow(1);
    messages.answer = false;
    form.SB_Delete->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM ClipLib").toInt(), 2);
    messages.answer = true;
    form.SB_Delete->click();
    EXPECT_EQ(column("SELECT ClipName FROM ClipLib"), QStringList{"a"});
    // Both clicks asked first, including the one answered no.
    EXPECT_EQ(messages.count(QStringLiteral("是否要删除当前数据？")), 2);
    EXPECT_EQ(dm->ClipBase().currentRow(), 0);
}

TEST_F(ManageFormTest, EveryControlHasAnAccessibleName)
{
    addTypes({"新闻"});
    TManageForm form(services);
    TClipManageForm editor(services, ClipEditorState::Adding, QString());
    TClipEditForm typeName{QString()};
    TClipSortForm sort({"新闻"}, QString());
    for (QWidget *window : std::initializer_list<QWidget *>{&form, &editor, &typeName, &sort}) {
        // Checks every visible, named control an operator can use; unnamed controls and those
        // named with the qt_ prefix are skipped. A button's text counts as its name when no
        // accessible name is set.
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const bool operable = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control) ||
                                  qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control) ||
                                  qobject_cast<QAbstractItemView *>(control);
            if (!operable || control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")) ||
                !control->isVisibleTo(window))
                continue;
            const QString name = control->accessibleName().isEmpty()
                                     ? (qobject_cast<QAbstractButton *>(control)
                                            ? qobject_cast<QAbstractButton *>(control)->text()
                                            : QString())
                                     : control->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << window->objectName().toStdString() << " " << control->objectName().toStdString();
        }
    }
    // Controls without a visible label carry their object name as accessible name, as ImageClip
    // and TV_ClipTypes show.
    EXPECT_EQ(editor.EditClipName->accessibleName(), QStringLiteral("节目名称"));
    EXPECT_EQ(editor.ImageClip->accessibleName(), QStringLiteral("ImageClip"));
    EXPECT_EQ(form.TV_ClipTypes->accessibleName(), QStringLiteral("TV_ClipTypes"));
}
