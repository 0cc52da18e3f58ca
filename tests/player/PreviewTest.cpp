/*
 * Runs previews into a shown native window: format indices 0, 1, 2 and 5 build a graph that runs,
 * reports a length near the three-second fixture and seeks while paused, while index 3 builds
 * nothing and a corrupt file fails differently by index.
 */
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/Preview.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipped without an X display, since the preview needs a window id.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "the preview draws into a window";
        window.setAttribute(Qt::WA_NativeWindow);
        window.resize(320, 240);
        window.show();
        Pump(100);
    }

    QWidget window;
    TPreview preview;
};

TEST_F(PreviewWindow, MpegAndAviPreviewsRunSeekAndClose)
{
    const struct {
        Media media;
        int formatIndex;
    } cases[] = {{Media::Mpeg1, 0}, {Media::Mpeg2Pal, 1}, {Media::Mpeg4Avi, 2}, {Media::Mpeg4Avi, 5}};
    for (const auto &c : cases) {
        const int length = preview.OpenPreview(MediaFixture(c.media), quintptr(window.winId()), c.formatIndex);
        EXPECT_NEAR(length, 3000, 100) << c.formatIndex;
        ASSERT_NE(preview.Graph(), nullptr);
        preview.PreviewRun();
        Pump(400);
        EXPECT_GT(preview.PreviewPosition(), 100) << c.formatIndex;
        preview.PreviewPause();
        // Seeking while paused must still land within 100 ms of 2000.
        preview.setPreviewPosition(2000);
        Pump(200);
        EXPECT_NEAR(preview.PreviewPosition(), 2000, 100) << c.formatIndex;
    }
    // Closing drops the graph, and the position then reads 0.
    preview.PreviewClose();
    EXPECT_EQ(preview.Graph(), nullptr);
    EXPECT_EQ(preview.PreviewPosition(), 0);
}

TEST_F(PreviewWindow, OtherFormatsAndBrokenFilesBuildNoPreview)
{
    EXPECT_EQ(preview.OpenPreview(MediaFixture(Media::Mpeg1), quintptr(window.winId()), 3), 0);
    EXPECT_EQ(preview.Graph(), nullptr);
    EXPECT_EQ(preview.OpenPreview(MediaFixture(Media::Corrupt), quintptr(window.winId()), 1), 0);
    // A corrupt file returns 0 with index 1 but -7 with index 2.
    EXPECT_EQ(preview.OpenPreview(MediaFixture(Media::Corrupt), quintptr(window.winId()), 2), -7);
    preview.PreviewRun();  // a failed AVI preview keeps its graph; running it does no harm
    preview.PreviewClose();
    EXPECT_EQ(preview.Graph(), nullptr);
}

}  // namespace
