// The on-air watch of each channel and the status server in the parameters
// dialog: values the station would refuse at its start are refused at save,
// with a message naming what is wrong, and nothing is written; good ones
// reach the file, the token kept from other users.
#include "ParamsFixture.h"

#include "i18n/LanguageTexts.h"
#include "webstatus/HttpSettings.h"

#include <QAccessible>
#include <QGroupBox>
#include <QTcpServer>

#include <sys/stat.h>

namespace {

// File keys in the same order as the EditWatch fields and WatchSettings::seconds; the save check
// pairs key k with seconds[k].
const char *const kWatchKeys[4] = {"WatchBlack", "WatchFreeze", "WatchSilence", "WatchStall"};

// Returns the file's permission bits plus the set-id and sticky bits, or -1 when stat fails.
int fileMode(const QString &file)
{
    struct stat status {};
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

}  // namespace

class ParamsWatch : public ParamsFixture {
protected:
    // Two channels and no watch or status-server keys, so every field starts from its default.
    void SetUp() override
    {
        ParamsFixture::SetUp();
        writeFile(configFile(), "[Common]\r\nChannels=2\r\n");
    }
};

TEST_F(ParamsWatch, RefusedValuesNameWhatIsWrongAndWriteNothing)
{
    start();
    // The file before any attempt; every refused save must leave these bytes as they were.
    const QByteArray before = readFile(configFile());
    open();

    // In the channel's dialog: the dialog stays open on the refused field.
    const struct {
        int field;
        const char *value;
    } watchCases[] = {{0, "-1"}, {1, "abc"}, {2, "3601"}, {3, "1.5"}, {0, ""}};
    for (const auto &c : watchCases) {
        messages.shown.clear();
        // editChannel runs the lambda on channel 1's own dialog; after OK that dialog stays
        // visible, so the refusal keeps it open.
        editChannel(1, [&](TEditTitleForm &edit) {
            edit.EditWatch[c.field]->setText(QString::fromLatin1(c.value));
            edit.BtnOK->click();
            EXPECT_TRUE(edit.isVisible()) << c.value;
        });
        ASSERT_EQ(messages.shown.size(), 1u) << c.value;
        // The expected message comes from RefuseWatchEntry on the default entry of 5, 10, 10 and 1
        // seconds with only the typed field replaced.
        EXPECT_EQ(messages.shown[0].text, RefuseWatchEntry(1, [&] {
                      WatchEntry entry{{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1")}};
                      entry.seconds[std::size_t(c.field)] = QString::fromLatin1(c.value);
                      return entry;
                  }()));
        // The message counts channels from 1, so channel index 1 is shown as 2.
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("通道 2 的“"))) << messages.shown[0].text.toStdString();
    }

    // The status server: the same rules as at the start, and a trial of the port.
    QTcpServer holder;
    // Port 0 lets the system pick a free port; holder keeps it bound, so the station's trial must
    // find it taken.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString taken = QString::number(holder.serverPort());
    const QByteArray takenPort = taken.toLatin1();
    // The tests run as root; a station without the right meets the system's refusal.
    tryHttpListen = [](const HttpSettings &settings) {
        if (settings.port < 1024)
            return RefuseHttpListen(settings, QAbstractSocket::SocketAccessError, QStringLiteral("Permission denied"));
        return TryHttpListen(settings);
    };
    form.reset();
    open();
    const struct {
        const char *port;
        const char *bind;
        const char *token;
        QString expected;
    } httpCases[] = {
        {"70000", "", "", LanguageText("HttpPortRefused").arg(70000)},
        {"http", "", "", LanguageText("HttpPortRefused").arg(QStringLiteral("?"))},
        {"-5", "", "", LanguageText("HttpPortRefused").arg(-5)},
        {"8080", "192.0.2.77", "t0ken", LanguageText("HttpBindRefused").arg(QStringLiteral("192.0.2.77"))},
        {"8080", "station.lan", "t0ken", LanguageText("HttpBindRefused").arg(QStringLiteral("station.lan"))},
        {"8080", "0.0.0.0", "", LanguageText("HttpTokenNeeded").arg(QStringLiteral("0.0.0.0"))},
        {"80", "", "", LanguageText("HttpListenRefused").arg(QStringLiteral("127.0.0.1")).arg(80).arg(LanguageText("HttpPortPrivileged"))},
        {takenPort.constData(), "127.0.0.1", "", LanguageText("HttpListenRefused").arg(QStringLiteral("127.0.0.1"), taken, LanguageText("HttpPortTaken"))},
    };
    for (const auto &c : httpCases) {
        messages.shown.clear();
        form->PC_Params->setCurrentWidget(form->TabSheetPath);
        form->EditHttpPort->setText(QString::fromLatin1(c.port));
        form->EditHttpBind->setText(QString::fromLatin1(c.bind));
        form->EditHttpToken->setText(QString::fromLatin1(c.token));
        form->BtnOK->click();
        SCOPED_TRACE(c.port);
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.expected);
        // A refused status-server value brings back the TabSheetParams page, even though the Path
        // page was shown at the click.
        EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetParams);
        EXPECT_EQ(readFile(configFile()), before);
    }
    form->BtnCancel->click();

    // A value written into the file by hand: refused at save, its channel shown.
    writeFile(configFile(), "[Common]\r\nChannels=2\r\n[Channel1]\r\nWatchFreeze=99999\r\n");
    const QByteArray handWritten = readFile(configFile());
    messages.shown.clear();
    form.reset();
    open();
    form->PC_Params->setCurrentWidget(form->TabSheetPath);
    form->BtnOK->click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("99999")));
    EXPECT_TRUE(messages.shown[0].text.contains(LanguageText("WatchAlarmFreeze")));
    EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetChannel);
    EXPECT_EQ(form->LV_Channel->currentItem(), form->LV_Channel->topLevelItem(1));
    EXPECT_EQ(readFile(configFile()), handWritten);
    EXPECT_FALSE(station.channels[1].StartUp);
}

TEST_F(ParamsWatch, GoodValuesAreSavedAndTheTokenIsKeptFromOtherUsers)
{
    // Others may read the file at first, so the later 07 check shows that saving the token removed
    // that access.
    ASSERT_EQ(::chmod(QFile::encodeName(configFile()).constData(), 0644), 0);
    start();
    open();
    // The defaults stand where the file says nothing.
    editChannel(0, [](TEditTitleForm &edit) {
        EXPECT_EQ(edit.EditWatch[0]->text(), QStringLiteral("5"));
        EXPECT_EQ(edit.EditWatch[3]->text(), QStringLiteral("1"));
        EXPECT_FALSE(edit.CB_WatchDtr->isChecked());
        // Each watch field and the DTR checkbox must carry an accessible name.
        for (QLineEdit *field : edit.EditWatch)
            EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(edit.CB_WatchDtr)->text(QAccessible::Name).isEmpty());
    });
    editChannel(1, [](TEditTitleForm &edit) {
        // The spaces round 15 are trimmed before saving, and 0 is accepted for the freeze field.
        const char *values[4] = {"2", "0", " 15 ", "3"};
        for (int k = 0; k < 4; ++k)
            edit.EditWatch[k]->setText(QString::fromLatin1(values[k]));
        edit.CB_WatchDtr->setChecked(true);
        edit.BtnOK->click();
        EXPECT_FALSE(edit.isVisible());
    });
    const QString token = QStringLiteral("kiosk-7f3a-secret");
    EXPECT_EQ(form->EditHttpPort->text(), QStringLiteral("0"));
    EXPECT_EQ(form->EditHttpToken->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->EditHttpPort->accessibleName(), QStringLiteral("端口："));
    EXPECT_EQ(form->EditHttpToken->accessibleName(), QStringLiteral("访问令牌："));
    // Binding to port 0 finds a free port, and closing the probe frees it, so the dialog's trial
    // listen can take it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    form->EditHttpPort->setText(QString::number(port));
    form->EditHttpBind->setText(QStringLiteral("0.0.0.0"));
    form->EditHttpToken->setText(token);
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty());

    const ProfileFile ini(configFile());
    for (int k = 0; k < 4; ++k) {
        // Channel 0 was never edited, yet its keys are written with the WatchSettings defaults.
        EXPECT_EQ(ini.readString("Channel0", kWatchKeys[k], ""), QString::number(WatchSettings{}.seconds[std::size_t(k)]));
        EXPECT_EQ(ini.readString("Channel1", kWatchKeys[k], ""), QStringList({"2", "0", "15", "3"})[k]);
    }
    EXPECT_EQ(ini.readInteger("Channel1", "WatchDtr", 0), 1);
    // The fallback of 1 means reading 0 proves the key was written as 0 rather than left out.
    EXPECT_EQ(ini.readInteger("Channel0", "WatchDtr", 1), 0);
    const HttpSettings http = ReadHttpSettings(ini);
    EXPECT_EQ(http.port, port);
    EXPECT_EQ(http.bind, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(http.token, token) << "kept in the configuration file, as the station reads it";
    EXPECT_EQ(fileMode(configFile()) & 07, 0) << "a file holding the token is not for other users";
    // The owner keeps read and write while other users lose all access.
    EXPECT_EQ(fileMode(configFile()) & 0600, 0600);

    // The next opening shows what was saved; the token stays behind its mask.
    form.reset();
    start();
    open();
    EXPECT_EQ(form->EditHttpPort->text(), QString::number(port));
    EXPECT_EQ(form->EditHttpToken->text(), token);
    EXPECT_EQ(form->EditHttpToken->echoMode(), QLineEdit::Password);
    // The field holds the token, but the text it displays does not show it.
    EXPECT_EQ(form->EditHttpToken->displayText().contains(token), false);
    editChannel(1, [](TEditTitleForm &edit) {
        EXPECT_EQ(edit.EditWatch[2]->text(), QStringLiteral("15"));
        EXPECT_TRUE(edit.CB_WatchDtr->isChecked());
    });
    // The port off again: nothing to try.
    form->EditHttpPort->setText(QStringLiteral("0"));
    form->BtnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ReadHttpSettings(ProfileFile(configFile())).port, 0);
}
