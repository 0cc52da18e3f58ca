/*
 * Drives the parameters dialog through its controls as a user would. It checks what reaches the
 * station records, the configuration file, the start-up entry and the accounts, on confirm and on
 * cancel. Each test loads the station with start() and shows the dialog in form with open().
 * editChannel runs a lambda against the channel title dialog, nextLogo and nextFolder preset what
 * the pickers return, and messages records every message box. SetUp adds two accounts and a
 * two-channel configuration; tests needing other contents overwrite the file before start(). With
 * no language chosen, the dialog shows Chinese texts, and the expectations use them.
 */
#include "ParamsFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
// Refusal text for wrong automatic-login credentials; tests count how often it was shown.
const QString kWrongAutoLogin = QStringLiteral("用户名或密码不正确,不能设置自动登陆!");
}

class ParamsForm : public ParamsFixture {
protected:
    void SetUp() override
    {
        ParamsFixture::SetUp();
        // The third argument comes back as station.params.Popedom for the automatic user, which is
        // 1 for admin.
        addAccount(QStringLiteral("admin"), QStringLiteral("s3cret"), 1);
        addAccount(QStringLiteral("night"), QStringLiteral("owl"), 0);
        writeFile(configFile(), "[Common]\r\nChannels=2\r\n");
    }
};

// Every field through the dialog's controls, to the file, through the next
// start and back into the dialog.
TEST_F(ParamsForm, EveryFieldSurvivesTheNextStart)
{
    start();
    open();
    const QString media = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(media);

    editChannel(1, [&](TEditTitleForm &edit) {
        edit.EditTitle->setText(QStringLiteral("新闻频道"));
        edit.CB_StartMode->setCurrentIndex(1);
        // Set before the click so that the logo picker returns this path.
        nextLogo = QStringLiteral("/srv/logos/news.bmp");
        edit.BtnLogoFile->click();
        edit.SE_LogoX->setValue(600);
        edit.SE_LogoY->setValue(480);
        edit.BtnOK->click();
    });
    EXPECT_EQ(form->LV_Channel->topLevelItem(1)->text(0), QStringLiteral("新闻频道"));
    EXPECT_EQ(form->LV_Channel->topLevelItem(1)->text(1), QStringLiteral("自动启动"));
    EXPECT_EQ(form->LV_Channel->topLevelItem(1)->text(3), QStringLiteral("600 X 480"));
    // The title dialog changes only the dialog's copy; station changes only when the main dialog
    // is confirmed.
    EXPECT_EQ(station.channels[1].Title, DefaultChannelTitle(1)) << "records change only on confirmation";

    form->CB_Week[3]->setChecked(true);
    // Day index 3 is Wednesday, so the power-off is stored as Week3.
    form->DTP_Week[3]->setTime(QTime(22, 30, 0));
    form->CB_ScheduleClean->setChecked(true);
    form->CB_ShieldKey->setChecked(true);
    form->CB_AutoRun->setChecked(true);
    form->CB_AutoLogin->setChecked(true);
    form->EditAutoUser->setText(QStringLiteral("night"));
    form->EditAutoPassword->setText(QStringLiteral("owl"));
    nextFolder = media;
    form->BtnAddPath->click();
    // The port choices map straight to Comm32ID: index 1 of CB_Comm1 becomes 1 for channel 0, and
    // index 0 of CB_Comm2 becomes 0 for channel 1.
    form->CB_Comm1->setCurrentIndex(1);
    form->CB_Comm2->setCurrentIndex(0);
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty());

    const ProfileFile ini(configFile());
    EXPECT_EQ(ini.readString("ShutDownFlag", "Week3", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.readString("ShutDownTime", "Week3", ""), QStringLiteral("22:30:00"));
    EXPECT_EQ(ini.readString("ShutDownFlag", "Week0", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.readString("Channel1", "Title", ""), QStringLiteral("新闻频道"));
    // The chosen folder is stored as a key of Share, with a trailing "/" added.
    EXPECT_EQ(ini.sectionKeys("Share"), QStringList{media + "/"});
    EXPECT_TRUE(autostart().exists());
    EXPECT_TRUE(accountIsAuto("night"));
    EXPECT_FALSE(readFile(configFile()).contains("owl")) << "no password reaches the configuration";

    // The dialog is destroyed first so that start() reloads the station from the file just
    // written.
    form.reset();
    start();
    EXPECT_EQ(station.channels[1].OsdLogoImage, QStringLiteral("/srv/logos/news.bmp"));
    EXPECT_TRUE(station.channels[1].StartUp);
    EXPECT_EQ(station.channels[0].Comm32ID, 1);
    EXPECT_EQ(station.channels[1].Comm32ID, 0);
    open();
    const QTreeWidgetItem *row = form->LV_Channel->topLevelItem(1);
    EXPECT_EQ(row->text(0), QStringLiteral("新闻频道"));
    EXPECT_EQ(row->text(1), QStringLiteral("自动启动"));
    EXPECT_EQ(row->text(2), QStringLiteral("/srv/logos/news.bmp"));
    EXPECT_EQ(row->text(3), QStringLiteral("600 X 480"));
    EXPECT_EQ(form->LV_Channel->topLevelItem(0)->text(1), QStringLiteral("手动启动"));
    EXPECT_TRUE(form->CB_Week[3]->isChecked());
    EXPECT_EQ(form->DTP_Week[3]->time(), QTime(22, 30, 0));
    EXPECT_FALSE(form->CB_Week[4]->isChecked());
    // An unticked day shows the time 23:59:59.
    EXPECT_EQ(form->DTP_Week[4]->time(), QTime(23, 59, 59));
    EXPECT_TRUE(form->CB_ScheduleClean->isChecked());
    EXPECT_TRUE(form->CB_ShieldKey->isChecked());
    EXPECT_TRUE(form->CB_AutoRun->isChecked());
    EXPECT_TRUE(form->CB_AutoLogin->isChecked());
    EXPECT_EQ(form->EditAutoUser->text(), QStringLiteral("night"));
    // The password is never shown again. The next block confirms with this empty field.
    EXPECT_TRUE(form->EditAutoPassword->text().isEmpty());
    ASSERT_EQ(form->LB_SearchPath->count(), 1);
    EXPECT_EQ(form->LB_SearchPath->item(0)->text(), media + "/");
    EXPECT_EQ(form->CB_Comm1->currentIndex(), 1);
    EXPECT_EQ(form->CB_Comm2->currentIndex(), 0);
    EXPECT_EQ(form->CB_Comm1->itemText(1), QStringLiteral("COM3 (/dev/ttyS2)"));

    // Confirming again without typing the password keeps the automatic login.
    form->BtnOK->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(accountIsAuto("night"));

    // Unticking the start with the system removes the entry.
    form.reset();
    open();
    form->CB_AutoRun->setChecked(false);
    form->BtnOK->click();
    EXPECT_FALSE(autostart().exists());
}

// A start-up entry that cannot be written is not passed over in silence; the
// rest of the settings are stored all the same.
TEST_F(ParamsForm, StartUpEntryThatCannotBeWrittenIsReported)
{
    // A plain file named autostart stands where the entry's folder would be created, so writing
    // the entry fails.
    writeFile(dir.filePath(QStringLiteral("autostart")), "a file where the folder should be");
    start();
    open();
    form->CB_AutoRun->setChecked(true);
    form->CB_ShieldKey->setChecked(true);
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("系统参数设置"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("未能创建开机自动加载项，系统启动时不会自动运行本程序！"));
    // The failure is only warned about; the rest of the confirmation still stores the settings.
    EXPECT_TRUE(station.params.ShieldkeyFlag);
}

TEST_F(ParamsForm, ConfirmingUnchangedRewritesTheSameValuesWithHdOutput)
{
    // The stored Week5 time, 25:00, is no valid time, and port 5 does not exist at this start.
    writeFile(configFile(), "[Common]\r\nChannels=2\r\nPlayMode=0\r\nScheduleClean=1\r\n"
                            "[Share]\r\n/a/=1\r\n/b/=1\r\n"
                            "[Channel0]\r\nTitle=Morning\r\nOsdLogoX=40\r\nComm32ID=5\r\n"
                            "[ShutDownFlag]\r\nWeek2=1\r\nWeek5=1\r\n[ShutDownTime]\r\nWeek2=21:00:00\r\nWeek5=25:00\r\n");
    start();
    open();
    form->BtnOK->click();

    const ProfileFile ini(configFile());
    // PlayMode is written as 1 whatever value was stored.
    EXPECT_EQ(ini.readInteger("Common", "PlayMode", -1), 1);
    EXPECT_TRUE(ini.readBool("Common", "ScheduleClean", false));
    EXPECT_EQ(ini.sectionKeys("Share"), (QStringList{"/a/", "/b/"}));
    EXPECT_EQ(ini.readString("Channel0", "Title", ""), QStringLiteral("Morning"));
    EXPECT_EQ(ini.readInteger("Channel0", "OsdLogoX", 0), 40);
    EXPECT_EQ(ini.readInteger("Channel0", "Comm32ID", 0), 5) << "a port missing at this start keeps its setting";
    EXPECT_EQ(ini.readString("ShutDownTime", "Week2", ""), QStringLiteral("21:00:00"));
    EXPECT_TRUE(ini.readBool("ShutDownFlag", "Week2", false));
    // A stored time that never matched stays without a power-off.
    EXPECT_FALSE(ini.readBool("ShutDownFlag", "Week5", true));
    // The unreadable 25:00 is replaced by 23:59:59, and the flag is cleared with it.
    EXPECT_EQ(ini.readString("ShutDownTime", "Week5", ""), QStringLiteral("23:59:59"));
    // No automatic login was set up, so confirming leaves admin without one.
    EXPECT_FALSE(accountIsAuto("admin"));
}

TEST_F(ParamsForm, CancelLeavesRecordsFilesAndAccountsAlone)
{
    ASSERT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    ASSERT_TRUE(autostart().create());
    start();
    const QByteArray before = readFile(configFile());
    open();
    editChannel(0, [](TEditTitleForm &edit) {
        edit.EditTitle->setText(QStringLiteral("Other"));
        edit.BtnOK->click();
    });
    form->CB_Week[1]->setChecked(true);
    form->CB_AutoRun->setChecked(false);
    form->CB_AutoLogin->setChecked(false);
    // Clearing the paths affects only the dialog's list until the dialog is confirmed.
    form->BtnClearPath->click();
    form->BtnCancel->click();

    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Byte for byte the same file: a cancel writes nothing.
    EXPECT_EQ(readFile(configFile()), before);
    EXPECT_EQ(station.channels[0].Title, DefaultChannelTitle(0));
    EXPECT_TRUE(autostart().exists());
    EXPECT_TRUE(accountIsAuto("admin"));
}

TEST_F(ParamsForm, WrongAutoLoginCredentialsKeepTheDialogOpenAndStoreNothing)
{
    ASSERT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    start();
    const QByteArray before = readFile(configFile());
    open();
    form->CB_ShieldKey->setChecked(true);
    // Another tab is shown first, to prove that the refusal switches back to the tab holding the
    // login fields.
    form->PC_Params->setCurrentWidget(form->TabSheetPath);
    form->EditAutoUser->setText(QStringLiteral("night"));
    form->EditAutoPassword->setText(QStringLiteral("lark"));
    form->BtnOK->click();

    EXPECT_EQ(messages.count(kWrongAutoLogin), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetParams);
    // Both fields are emptied after the refusal, so the user retypes them.
    EXPECT_TRUE(form->EditAutoUser->text().isEmpty());
    EXPECT_TRUE(form->EditAutoPassword->text().isEmpty());
    EXPECT_EQ(readFile(configFile()), before);
    EXPECT_FALSE(station.params.ShieldkeyFlag);
    EXPECT_TRUE(accountIsAuto("admin")) << "the accounts change only when the dialog is confirmed";
    EXPECT_TRUE(station.params.AutoLogin);

    // Unticked, every account loses the flag and the dialog closes.
    form->CB_AutoLogin->setChecked(false);
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(station.params.AutoLogin);
    EXPECT_FALSE(accountIsAuto("night"));
}

// A mistyped password and "取消": the next start still logs in by itself.
TEST_F(ParamsForm, CancelAfterAMistypedPasswordKeepsTheAutomaticLogin)
{
    ASSERT_TRUE(dm->SetAutoLogin(QStringLiteral("admin"), QStringLiteral("s3cret"), true));
    start();
    open();
    EXPECT_TRUE(form->CB_AutoLogin->isChecked());
    form->EditAutoUser->setText(QStringLiteral("admin"));
    // A transposed password, refused just like a wrong user.
    form->EditAutoPassword->setText(QStringLiteral("s3cert"));
    form->BtnOK->click();
    EXPECT_EQ(messages.count(kWrongAutoLogin), 1);
    form->BtnCancel->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);

    form.reset();
    start();
    // Cancel kept admin's automatic login, so the next start logs admin in again with popedom 1.
    EXPECT_TRUE(station.params.AutoLogin);
    EXPECT_EQ(station.params.AutoUser, QStringLiteral("admin"));
    EXPECT_EQ(station.params.Popedom, 1);
    open();
    EXPECT_TRUE(form->CB_AutoLogin->isChecked());
}

TEST_F(ParamsForm, SearchPathsAddOnceKeepMissingFoldersAndDeleteOnlyTheSelection)
{
    start();
    open();
    const QString media = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(media);
    nextFolder = media;
    form->BtnAddPath->click();
    // The same folder with a trailing slash is not added a second time.
    nextFolder = media + "/";
    form->BtnAddPath->click();
    // An empty string stands for a cancelled picker, which adds nothing.
    nextFolder = QString();  // cancelled
    form->BtnAddPath->click();
    ASSERT_EQ(form->LB_SearchPath->count(), 1);
    EXPECT_EQ(form->LB_SearchPath->item(0)->text(), media + "/");

    form->LB_SearchPath->clearSelection();
    form->LB_SearchPath->setCurrentRow(-1);
    // With no row selected, delete removes nothing.
    form->BtnDeletePath->click();
    EXPECT_EQ(form->LB_SearchPath->count(), 1);

    // A folder that is gone (a disk not mounted) is kept, and marked.
    form.reset();
    // Paths are set on station directly; open() reads them without a restart.
    station.searchPaths = {QStringLiteral("/no/such/disk/"), media + "/"};
    open();
    EXPECT_EQ(form->LB_SearchPath->item(0)->foreground().color(), QColor(Qt::red));
    // The missing folder is shown in red with changed text, yet parameters() still returns the
    // stored path unchanged.
    EXPECT_NE(form->LB_SearchPath->item(0)->text(), QStringLiteral("/no/such/disk/"));
    EXPECT_EQ(form->parameters().searchPaths, station.searchPaths);
    // Row 1 is media, the only one removed.
    form->LB_SearchPath->setCurrentRow(1);
    form->BtnDeletePath->click();
    EXPECT_EQ(form->parameters().searchPaths, QStringList{"/no/such/disk/"});
    form->BtnClearPath->click();
    form->BtnOK->click();
    EXPECT_TRUE(station.searchPaths.isEmpty());
    EXPECT_TRUE(ProfileFile(configFile()).sectionKeys("Share").isEmpty());
}

TEST_F(ParamsForm, ChannelDialogRefusesTitlesThatDoNotRead)
{
    start();
    open();
    // A title of blanks and one with an emoji are each refused, the dialog stays open, and one
    // message is shown per try.
    for (const QString &title : {QStringLiteral("   "), QStringLiteral("Music 🎵")}) {
        editChannel(0, [&](TEditTitleForm &edit) {
            edit.EditTitle->setText(title);
            edit.BtnOK->click();
            EXPECT_TRUE(edit.isVisible()) << title.toStdString();
        });
    }
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("修改标题"));
    EXPECT_EQ(form->LV_Channel->topLevelItem(0)->text(0), DefaultChannelTitle(0));

    editChannel(0, [](TEditTitleForm &edit) {
        // The logo position is limited to 600 across and 500 down.
        EXPECT_EQ(edit.SE_LogoX->maximum(), 600);
        EXPECT_EQ(edit.SE_LogoY->maximum(), 500);
        // Surrounding blanks are trimmed before the title reaches the list.
        edit.EditTitle->setText(QStringLiteral("  Sport  "));
        edit.BtnOK->click();
    });
    EXPECT_EQ(form->LV_Channel->topLevelItem(0)->text(0), QStringLiteral("Sport"));
}

TEST_F(ParamsForm, PortChoicesFollowTheChannelsAndTheBranding)
{
    // Only channel 0 exists, yet a Channel1 section holds a port that must survive.
    writeFile(configFile(), "[Common]\r\nChannels=1\r\n[Channel1]\r\nComm32ID=1\r\n");
    start();
    open();
    // Four tabs with serial features; the Device tab goes when they are off.
    EXPECT_EQ(form->PC_Params->count(), 4);
    EXPECT_EQ(form->PC_Params->currentIndex(), 0);
    EXPECT_EQ(form->CB_Comm1->count(), 2);
    EXPECT_FALSE(form->CB_Comm2->isEnabled()) << "there is no channel 1";
    form->CB_Comm1->setCurrentIndex(1);
    form->BtnOK->click();
    EXPECT_EQ(station.channels[0].Comm32ID, 1);
    EXPECT_EQ(ProfileFile(configFile()).readInteger("Channel1", "Comm32ID", 0), 1) << "channel 1's port is not touched";

    form.reset();
    writeFile(configFile(), "[Common]\r\nChannels=2\r\n");
    // start(false) loads with serial features off.
    start(false);
    open();
    EXPECT_EQ(form->PC_Params->indexOf(form->TabSheetDevice), -1) << "serial features off";
    EXPECT_EQ(form->PC_Params->count(), 3);
}

TEST_F(ParamsForm, AutoLoginFieldsMoveTheFocus)
{
    start();
    open();
    // The form must be the active window, or focusWidget reports nothing.
    QApplication::setActiveWindow(form.get());
    form->CB_AutoLogin->setChecked(true);
    EXPECT_EQ(QApplication::focusWidget(), form->EditAutoUser);
    // Enter is simulated through the signal, which moves the focus without confirming the dialog.
    emit form->EditAutoUser->returnPressed();
    EXPECT_EQ(QApplication::focusWidget(), form->EditAutoPassword);
    EXPECT_TRUE(form->isVisible()) << "Enter in a field does not confirm the dialog";
    EXPECT_EQ(form->EditAutoPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->EditAutoUser->maxLength(), 16);
}

// Screen readers and automation find every control by name.
TEST_F(ParamsForm, EveryControlHasAnAccessibleName)
{
    start();
    open();
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A label is read by the text it shows; one that shows nothing has nothing to say.
        if (const auto *label = qobject_cast<QLabel *>(w); label && label->text().isEmpty())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(form->EditAutoUser->accessibleName(), QStringLiteral("用户名："));
    EXPECT_EQ(form->DTP_Week[3]->accessibleName(), QStringLiteral("星期三"));
    // A list with no designed name falls back to its object name.
    EXPECT_EQ(form->LV_Channel->accessibleName(), QStringLiteral("LV_Channel"));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(form->BtnOK);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("确定"));
}

// The library's database: an address the station could not read, or one
// holding a password, keeps the dialog open and the file as it was; a good
// one reaches Mult_Hd.ini for the next start. The test button says what a
// trial connection found.
TEST_F(ParamsForm, DatabaseAddressIsCheckedBeforeItIsKept)
{
    start();
    const QByteArray before = readFile(configFile());
    open();
    EXPECT_TRUE(form->EditDatabase->text().isEmpty());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(form->BtnTestDatabase)->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(form->EditDatabase->accessibleName().isEmpty());

    // Each address must be refused and its result label must contain this text.
    const struct {
        const char *text;
        const char *message;
    } refused[] = {
        {"postgresql://ravelle:secret@db/ravelle", "数据库地址中不能写密码"},
        {"db.station.lan/ravelle", "无法识别"},
    };
    for (const auto &c : refused) {
        // The tab is switched back each round, so every refusal shows its own return to the params
        // tab.
        form->PC_Params->setCurrentWidget(form->TabSheetPath);
        form->EditDatabase->setText(QString::fromUtf8(c.text));
        form->BtnOK->click();
        EXPECT_TRUE(form->isVisible()) << c.text;
        EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetParams) << c.text;
        EXPECT_TRUE(form->LabelDatabaseResult->text().contains(QString::fromUtf8(c.message))) << c.text;
        EXPECT_EQ(readFile(configFile()), before) << c.text;
    }
    // One message box per refused address.
    EXPECT_EQ(messages.shown.size(), 2u);

    // Nothing listens on port 1 of the loopback.
    form->EditDatabase->setText(QStringLiteral("postgresql://ravelle@127.0.0.1:1/ravelle"));
    form->BtnTestDatabase->click();
    EXPECT_TRUE(form->LabelDatabaseResult->text().contains(QStringLiteral("无法连接节目库服务器 postgresql://ravelle@127.0.0.1:1/ravelle")))
        << form->LabelDatabaseResult->text().toStdString();
    form->EditDatabase->clear();
    // With no address, the test reports the local library file instead.
    form->BtnTestDatabase->click();
    EXPECT_TRUE(form->LabelDatabaseResult->text().contains(QStringLiteral("ClipBaseM.dat")));

    // Surrounding blanks are trimmed before the address is stored and loaded into station.
    form->EditDatabase->setText(QStringLiteral(" postgresql://ravelle@127.0.0.1:1/ravelle "));
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ProfileFile(configFile()).readString(QStringLiteral("Common"), QStringLiteral("Database"), QString()),
              QStringLiteral("postgresql://ravelle@127.0.0.1:1/ravelle"));
    EXPECT_EQ(station.params.Database, QStringLiteral("postgresql://ravelle@127.0.0.1:1/ravelle"));
}
