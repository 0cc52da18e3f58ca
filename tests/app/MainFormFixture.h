#pragma once

#include "support/FakeCardOverlay.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeSerialPort.h"
#include "app/MainForm.h"
#include "data/StationStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A main window over a station in a temporary folder, with fake messages,
// clock, card overlay and serial ports, and the monitors the test names.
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
    std::unique_ptr<TR6400Form> form;
    std::function<void(StationServices &)> moreServices;  // editor windows and the like, set before create()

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
        StationPaths paths;
        paths.programDir = root.filePath(QStringLiteral("prog/"));
        paths.systemDir = root.filePath(QStringLiteral("sys/"));
        paths.libraryDir = root.filePath(QStringLiteral("lib/"));
        PrepareStation(station, paths, clock.now());

        StationServices services;
        services.station = &station;
        services.clock = &clock;
        services.messages = &messages;
        services.cardOverlay = &cardOverlay;
        services.playSignalPort1 = &port1;
        services.playSignalPort2 = &port2;
        services.monitors = monitors;
        services.openUrl = [this](const QUrl &url) { openedUrls.push_back(url); };
        if (moreServices)
            moreServices(services);
        form = std::make_unique<TR6400Form>(services);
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
