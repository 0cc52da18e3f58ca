#pragma once

#include "support/FakeCardOverlay.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeSerialPort.h"
#include "app/MainForm.h"
#include "app/StationWiring.h"
#include "support/TestStationOutside.h"
#include "data/StationStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A main window over a station in a temporary folder, wired as the program
// wires it, with fake messages, clock, card overlay and serial ports, and the
// monitors the test names.
class MainFormFixture : public ::testing::Test {
protected:
    QTemporaryDir root;
    Station station;
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0))};
    FakeOperatorMessages messages;
    FakeCardOverlay cardOverlay;
    FakeSerialPort port1;
    FakeSerialPort port2;
    std::vector<QUrl> openedUrls;
    // The operator at the parameters dialog; none: the station's own dialog.
    std::function<bool(QWidget *parent)> openParameters;
    TDM *dataModule = nullptr;  // the clip library the station opens; none: no library
    bool askLogin = false;      // the station's login dialog at start and from the menu; otherwise none
    std::function<void(StationOutside &)> moreOutside;    // the outside world a test adds
    std::function<void(StationServices &)> moreServices;  // a window a test stands in for, before the window is made
    std::unique_ptr<StationWiring> wiring;
    std::unique_ptr<TR6400Form> form;

    static QList<QRect> oneMonitor(int width = 1280, int height = 1024) { return {QRect(0, 0, width, height)}; }
    static QList<QRect> twoMonitors() { return {QRect(0, 0, 1280, 720), QRect(1280, 0, 1920, 1080)}; }

    void writeConfig(const QByteArray &text)
    {
        QDir().mkpath(root.filePath(QStringLiteral("sys")));
        QFile f(root.filePath(QStringLiteral("sys/Mult_Hd.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    void create(const QList<QRect> &monitors)
    {
        form.reset();
        StationPaths paths;
        paths.programDir = root.filePath(QStringLiteral("prog/"));
        paths.systemDir = root.filePath(QStringLiteral("sys/"));
        paths.libraryDir = root.filePath(QStringLiteral("lib/"));
        PrepareStation(station, paths, clock.now());

        StationOutside outside = TestStationOutside(station, clock, messages, cardOverlay, port1, port2);
        outside.monitors = monitors;
        outside.openUrl = [this](const QUrl &url) { openedUrls.push_back(url); };
        outside.startupShortcut = [](int) { return false; };
        outside.dataModule = dataModule;
        outside.chooseMediaFiles = [](QWidget *, bool, const QString &) { return QStringList(); };
        if (moreOutside)
            moreOutside(outside);
        wiring = std::make_unique<StationWiring>(outside);
        StationServices &services = wiring->services();
        if (moreServices)
            moreServices(services);
        services.openParameters = [this, real = services.openParameters](QWidget *parent) {
            return openParameters ? openParameters(parent) : real(parent);
        };
        form = std::make_unique<TR6400Form>(services);
        wiring->attach(*form);
        if (!askLogin)
            form->setLoginPrompt({});
    }

    // Shows the window and lets the first-show handler run.
    void show()
    {
        form->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    template <typename T>
    T *child(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
};
