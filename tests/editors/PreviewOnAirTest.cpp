// The clip pane's preview in the main window, with the real player on the
// second monitor: the operator puts a clip on air from the manual playlist,
// then previews another clip; the preview shows inside PanelPreVid while the
// output keeps its own clip.
#include "app/MainFormFixture.h"

#include "MediaFixtures.h"
#include "PlayerWaits.h"
#include "ScreenFilm.h"
#include "app/ClipPreview.h"
#include "data/TDM.h"
#include "editors/ClipGridView.h"
#include "editors/ClipLibraryServices.h"
#include "player/DSVodPlayer.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// One channel with a real TDSVodPlayer on two monitors, over a clip database holding a long red
// clip and a blue one. redId and blueId are -1 until the clips are inserted, and stay -1 if an
// insert fails.
class PreviewOnAir : public MainFormFixture {
protected:
    std::unique_ptr<TDM> dm;
    int redId = -1;
    int blueId = -1;

    void SetUp() override
    {
        // Skipped when no X display is set or fewer than two screens exist, since the output is
        // grabbed from the second screen.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two-monitor test display";
        const QString red = ColourClipFixture(ColourClip::RedMpeg2Long);
        const QString blue = ColourClipFixture(ColourClip::BlueMpeg2);
        ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("prog"))));
        // dm owns the database; dataModule only receives its pointer.
        dm = std::make_unique<TDM>(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
        ASSERT_TRUE(dm->connected());
        redId = addClip(QStringLiteral("Red"), red, 30);
        blueId = addClip(QStringLiteral("Blue"), blue, 10);
        // Refreshes the clip table after the inserts, so locate() in the test finds the new ids.
        dm->ClipBase().refresh();
        dataModule = dm.get();
        // Gives the station a factory that builds the real player instead of the fixture's usual
        // one.
        moreOutside = [](StationOutside &outside) { outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); }; };
        writeConfig("[Common]\r\nChannels=1\r\n");
        create(twoMonitors());
        show();
        // Lets the event loop run so the window is shown before any test clicks.
        Pump(500);
    }

    // Inserts a clip counted at 25 frames a second, so 30 seconds gives 750 frames; returns -1
    // when the insert yields no id.
    int addClip(const QString &name, const QString &file, int seconds)
    {
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = QStringLiteral("Test");
        clip.FileName = file;
        clip.Videofmt = QStringLiteral("MPEG2");
        clip.Duration = seconds;
        clip.TotalFrame = seconds * 25;
        return dm->InsertClip(clip).value_or(-1);
    }

    QAbstractButton *channelButton(const char *name)
    {
        // Finds a button by object name inside channel 0's PanelDupMain; the result is null if
        // none has that name.
        return form->channelControls()[0].PanelDupMain->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    static ScreenFilm::Seen seenAt(const QImage &shot, QPoint at) { return ScreenFilm::classify(shot.pixel(at)); }

    // The share of the preview window's pixels on the screen that are blue.
    double blueShareOfThePreview(QWidget *panel, const QString &saveAs)
    {
        const QPoint at = panel->mapToGlobal(QPoint(0, 0));
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), panel->width(), panel->height()).toImage();
        shot.save(saveAs);
        int blue = 0, all = 0;
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4, ++all)
                blue += ScreenFilm::classify(shot.pixel(x, y)) == ScreenFilm::Seen::Blue;
        }
        // A zero-sized panel gives no samples, and the share is then 0 instead of a division by
        // zero.
        return all ? double(blue) / all : 0;
    }

    ScreenFilm::Seen outputCentre(const QString &saveAs)
    {
        // Grabs the whole second screen and classifies only its centre pixel, where the
        // full-screen output shows its clip.
        QScreen *output = QGuiApplication::screens().at(1);
        const QImage shot = output->grabWindow(0, 0, 0, output->geometry().width(), output->geometry().height()).toImage();
        shot.save(saveAs);
        return seenAt(shot, QPoint(shot.width() / 2, shot.height() / 2));
    }
};

}  // namespace

TEST_F(PreviewOnAir, PreviewShowsInItsPanelWhileTheOutputKeepsItsClip)
{
    ASSERT_TRUE(dm->ClipBase().locate(redId));
    // locate makes the red clip the current one, which the add button appends to the manual list.
    channelButton("SB_AddIcon")->click();
    QTreeWidget *manual = form->channelControls()[0].LV_Manual;
    ASSERT_EQ(manual->topLevelItemCount(), 1);
    manual->setCurrentItem(manual->topLevelItem(0));
    channelButton("SB_VodPlay")->click();
    Pump(1500);
    EXPECT_EQ(outputCentre(root.filePath(QStringLiteral("on-air.png"))), ScreenFilm::Seen::Red) << "the red clip is on air";

    // Another clip dragged onto the playlist joins it and leaves the air alone.
    std::unique_ptr<QMimeData> mime(ClipIdsToMime({blueId}));
    const QPoint onRed = manual->visualItemRect(manual->topLevelItem(0)).center();
    QDragEnterEvent enter(onRed, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, before the drop lands on the viewport over
    // the red row.
    QCoreApplication::sendEvent(manual->viewport(), &enter);
    QDropEvent drop(onRed, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(manual->viewport(), &drop);
    EXPECT_EQ(manual->topLevelItemCount(), 2);
    Pump(500);
    EXPECT_EQ(outputCentre(root.filePath(QStringLiteral("after-drop.png"))), ScreenFilm::Seen::Red);

    auto *preview = form->findChild<ClipPreview *>(QStringLiteral("PanelPlayer"));
    ASSERT_NE(preview, nullptr);
    // Making the blue clip current is what the preview's play button plays.
    ASSERT_TRUE(dm->ClipBase().locate(blueId));
    preview->SB_PLAY->click();
    Pump(1500);
    // More than 80 percent of the sampled pixels must be blue, so the preview fills its panel.
    EXPECT_GT(blueShareOfThePreview(preview->PanelPreVid, root.filePath(QStringLiteral("preview.png"))), 0.8)
        << "the preview shows the blue clip in its panel";
    EXPECT_EQ(outputCentre(root.filePath(QStringLiteral("on-air-during-preview.png"))), ScreenFilm::Seen::Red)
        << "the output keeps its own clip";
    EXPECT_TRUE(messages.shown.empty());

    // Stopping the preview must leave the output on the red clip.
    preview->SB_Stop->click();
    Pump(300);
    EXPECT_EQ(outputCentre(root.filePath(QStringLiteral("on-air-after-preview.png"))), ScreenFilm::Seen::Red);
}
