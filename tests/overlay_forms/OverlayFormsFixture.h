/*
 * Sets up the shared harness for the overlay form tests. SetUp writes a two-channel Mult_Hd.ini
 * into a temporary system folder, prepares the station from it, marks each channel's PlayState as
 * 1, and starts a PlayoutCore over the fake card, HD overlays, view and fixed clock, with no
 * players. Tests then call open to build the settings dialog over that station. open can first
 * rebuild the core without HD overlays. page and applyOn reach into the form, so they need open to
 * have run. The static helpers read and write raw files and read accessible names.
 */
#pragma once

#include "support/FakeCardOverlay.h"
#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeOverlayLibrary.h"
#include "support/QuietPlayoutView.h"
#include "app/PanelCloner.h"
#include "controls/ColorBox.h"
#include "data/StationStartup.h"
#include "overlay/OsdSetForm.h"
#include "playout/PlayoutCore.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A station of two channels in a temporary folder, fake card overlay, HD
// overlays and messages, the channels running over them (without players),
// and the overlay settings dialog over them.
class OverlayFormsFixture : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after every member that may still use files inside
    // it.
    QTemporaryDir root;
    Station station;
    FakeCardOverlay card;
    FakeOverlayLibrary hd;
    FakeOperatorMessages messages;
    // The same moment is passed to PrepareStation, so the station and the core see one time.
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0))};
    QuietPlayoutView view;
    // Declared before form, so form is destroyed first while the core it may reach still exists.
    std::unique_ptr<PlayoutCore> core;
    std::unique_ptr<TOsdSetForm> form;

    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(sys());
        // It must exist before PrepareStation reads the system folder, which is how the station
        // comes to hold two channels.
        writeFile(sys() + "Mult_Hd.ini", "[Common]\r\nChannels=2\r\n[Channel0]\r\nTitle=East\r\n[Channel1]\r\nTitle=West\r\n");
        StationPaths paths;
        paths.programDir = root.filePath(QStringLiteral("prog/"));
        paths.systemDir = sys();
        paths.libraryDir = root.filePath(QStringLiteral("lib/"));
        QDir().mkpath(paths.libraryDir);
        PrepareStation(station, paths, QDateTime(QDate(2013, 5, 7), QTime(8, 0, 0)));
        // Set before the core is built, so the core sees every channel with this state from its
        // start.
        for (TPlayerProperty &c : station.channels)
            c.PlayState = 1;
        startChannels(true);
    }

    void startChannels(bool withHd)
    {
        PlayoutCore::Services services;
        services.station = &station;
        services.clock = &clock;
        services.view = &view;
        services.cardOverlay = &card;
        services.overlay = withHd ? &hd : nullptr;
        // The empty vector gives the core no players; only the overlays and view are driven.
        core = std::make_unique<PlayoutCore>(services, std::vector<ChannelPlayer *>{});
        // The station keeps a raw pointer; a later startChannels replaces core, which destroys the
        // old one and points the station at the new one.
        station.playout = core.get();
    }

    QString sys() const { return root.filePath(QStringLiteral("sys/")); }
    QString prog() const { return station.paths.programDir; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // ASSERT in a helper only returns from this helper; the test carries on, without the file
        // written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // look the same.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes a yellow BMP of the given size into the program folder and returns its path. The
    // result of save is not checked.
    QString bitmap(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        const QString path = prog() + name;
        image.save(path, "BMP");
        return path;
    }

    // The default gives two driver states, as many as the channels SetUp configures.
    void open(int current = 0, bool withHd = true, std::vector<int> driverStates = {0, 0})
    {
        // Without HD overlays, the core is rebuilt with a null overlay before the dialog reads the
        // station.
        if (!withHd)
            startChannels(false);
        OsdSetContext context;
        context.station = &station;
        context.card = &card;
        context.messages = &messages;
        context.driverStates = std::move(driverStates);
        context.currentChannel = current;
        context.clonePanel = [](QWidget *designed) { return CloneChannelPanel(designed, BuildOsdPanel); };
        form = std::make_unique<TOsdSetForm>(context);
    }

    const OsdPageControls &page(int k) const { return form->page(k); }

    void applyOn(int k)
    {
        form->PC_OsdSet->setCurrentIndex(k);
        form->SB_Apply->click();
    }

    static QString accessibleName(QWidget *w)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        // Gives an empty string when the widget has no accessible interface.
        return iface ? iface->text(QAccessible::Name) : QString();
    }
};
