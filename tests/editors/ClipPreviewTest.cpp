#include "LibraryWindowsFixture.h"

#include "MediaFixtures.h"
#include "PlayerWaits.h"
#include "app/ClipPreview.h"
#include "data/ScheduleTime.h"

#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace {

class ClipPreviewTest : public LibraryWindowsFixture {
protected:
    QTimer timer;
    std::unique_ptr<ClipPreview> pane;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "the preview draws into a window";
        LibraryWindowsFixture::SetUp();
        timer.setInterval(1000);
        pane = std::make_unique<ClipPreview>(*dm, messages, [](const QString &file) {
            return QFileInfo::exists(file) ? file : QString();
        }, timer);
        pane->resize(400, 400);
        pane->move(50, 50);
        pane->show();
        Pump(200);
    }

    void addCurrentClip(const QString &file, const QString &format)
    {
        ClipRecord clip;
        clip.ClipName = QStringLiteral("clip");
        clip.ClipType = QStringLiteral("新闻");
        clip.FileName = file;
        clip.Videofmt = format;
        clip.Duration = 3;
        const int id = dm->InsertClip(clip).value_or(-1);
        dm->ClipBase().refresh();
        ASSERT_TRUE(dm->ClipBase().locate(id));
    }

    // The share of the preview window's pixels on the screen that are not black.
    double litShare()
    {
        const QPoint at = pane->PanelPreVid->mapToGlobal(QPoint(0, 0));
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x(), at.y(), pane->PanelPreVid->width(), pane->PanelPreVid->height())
                                .toImage();
        int lit = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                lit += qGray(shot.pixel(x, y)) > 40;
        return double(lit) / std::max(1, (shot.width() / 4) * (shot.height() / 4));
    }
};

}  // namespace

TEST_F(ClipPreviewTest, PlaysPausesSeeksAndStopsByItselfAtTheEnd)
{
    addCurrentClip(MediaFixture(Media::Mpeg1), QStringLiteral("MPEG1"));
    pane->SB_PLAY->click();
    EXPECT_EQ(pane->LabelLen->text(), FormatSeconds(3));
    EXPECT_EQ(pane->TB_PrePos->maximum(), 3);
    ASSERT_NE(pane->preview().Graph(), nullptr);
    Pump(2300);  // the one-second timer has shown a played second
    EXPECT_NE(pane->LabelYbTime->text(), QStringLiteral("00:00:00"));
    EXPECT_GT(litShare(), 0.2);
    EXPECT_TRUE(messages.shown.empty());

    pane->SB_Pause->click();
    pane->TB_PrePos->setSliderDown(true);
    pane->TB_PrePos->setValue(2);
    pane->TB_PrePos->setSliderDown(false);
    // A paused graph takes its new position once it has its picture there.
    QElapsedTimer seeking;
    seeking.start();
    while (std::abs(pane->preview().PreviewPosition() - 2000) > 150 && seeking.elapsed() < 3000)
        Pump(50);
    EXPECT_NEAR(pane->preview().PreviewPosition(), 2000, 150);

    pane->SB_PLAY->click();  // continues, no new graph
    QElapsedTimer waited;
    waited.start();
    while (pane->opened() && waited.elapsed() < 5000)
        Pump(100);
    EXPECT_FALSE(pane->opened());
    EXPECT_EQ(pane->LabelLen->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(pane->preview().Graph(), nullptr);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(ClipPreviewTest, AGoneFileDoesNothingAndABrokenOneSaysSo)
{
    addCurrentClip(dir.filePath(QStringLiteral("gone.mpg")), QStringLiteral("MPEG2"));
    pane->SB_PLAY->click();
    EXPECT_EQ(pane->preview().Graph(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(timer.isActive());

    addCurrentClip(MediaFixture(Media::Corrupt), QStringLiteral("DIVX"));
    pane->SB_PLAY->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("文件打开错误，错误代码[-")));
    EXPECT_FALSE(pane->opened());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(pane->preview().Graph(), nullptr);
}
