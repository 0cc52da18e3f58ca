#pragma once

#include "AccountsFixture.h"
#include "data/Configuration.h"
#include "ModalDialog.h"
#include "data/StationStartup.h"
#include "editors/EditTitleForm.h"
#include "editors/ParamsForm.h"
#include "platform/AutostartEntry.h"
#include "platform/ProfileFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

// A station with its accounts in a temporary folder, and the parameters
// dialog over it with fake choosers and an autostart folder of its own.
class ParamsFixture : public AccountsFixture {
protected:
    Station station;
    std::unique_ptr<TParamsForm> form;
    QString nextFolder;     // what the folder chooser answers
    QString nextLogo;       // what the picture chooser answers
    // The status server's trial listen; none: the dialog's own.
    std::function<QString(const HttpSettings &)> tryHttpListen;

    QString sysDir() const { return dir.filePath(QStringLiteral("sys/")); }
    QString configFile() const { return sysDir() + QStringLiteral("Mult_Hd.ini"); }
    AutostartEntry autostart() const
    {
        return AutostartEntry(QStringLiteral("/opt/ravelle/ravelle"), dir.filePath(QStringLiteral("autostart/")));
    }

    void writeFile(const QString &file, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A start of the station: the files read into a fresh set of records.
    void start(bool com32 = true)
    {
        writeFile(sysDir() + QStringLiteral("AgentInfo.ini"), com32 ? "[Ravelle]\r\nCOM32=1\r\n" : "");
        StationPaths paths;
        paths.programDir = dir.filePath(QStringLiteral("prog/"));
        paths.systemDir = sysDir();
        paths.libraryDir = dir.filePath(QStringLiteral("lib/"));
        PrepareStation(station, paths, clock.now());
        if (com32)
            station.serialPorts = {QStringLiteral("COM1"), QStringLiteral("COM3")};
        QString user;
        station.params.AutoLogin = dm->GetAutoLogin(user, station.params.Popedom);
        station.params.AutoUser = station.params.AutoLogin ? user : QString();
    }

    void open()
    {
        ParamsFormServices services;
        services.station = &station;
        services.dataModule = dm.get();
        services.startupShortcut = [this](int action) { return StartupShortcut(autostart(), action); };
        services.warn = [this](QWidget *w, const QString &caption, const QString &text) { messages.warning(w, caption, text); };
        services.chooseFolder = [this](QWidget *, const QString &) { return nextFolder; };
        services.chooseLogo = [this](QWidget *, const QString &) { return nextLogo; };
        services.portDevice = [](const QString &name) { return QStringLiteral("/dev/ttyS%1").arg(name.mid(3).toInt() - 1); };
        services.tryHttpListen = tryHttpListen;
        form = std::make_unique<TParamsForm>(services);
        form->show();
    }

    // Double-clicks a channel row and lets `edit` work the channel dialog that opens.
    void editChannel(int row, const std::function<void(TEditTitleForm &)> &edit)
    {
        WorkModalDialog<TEditTitleForm>(
            [&] { emit form->LV_Channel->itemDoubleClicked(form->LV_Channel->topLevelItem(row), 0); }, edit);
    }

    bool accountIsAuto(const QString &user)
    {
        QSqlQuery query(dm->connection());
        query.prepare(QStringLiteral("SELECT isAuto FROM Operator WHERE UserName = ?"));
        query.addBindValue(user);
        return query.exec() && query.next() && query.value(0).toBool();
    }
};
