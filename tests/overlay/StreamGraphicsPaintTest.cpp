/*
 * Checks that the stream painter draws onto each stream frame what the host sets through the
 * overlay library tee and the card tee, scaled from each side's reference size to the stream's
 * size. Each test calls make() to build one StreamGraphics shared by both tees and the painter.
 * Most tests then start the HD side with startHd() before placing a logo, a clock, a corner
 * caption, a crawl or card pictures. Each frame is a black image painted by frame index and rate
 * and then inspected with LitArea and AllOf, while the fakes record what reached the libraries.
 * The crawl tests rely on the crawl's position coming from the frame index and rate alone, not
 * from how many frames were painted before.
 */
#include "StreamFrames.h"

#include "overlay/GraphicsTees.h"
#include "platform/CrawlSettingsFile.h"
#include "overlay/StreamGraphics.h"
#include "overlay/StreamGraphicsPainter.h"
#include "support/FakeCardOverlay.h"
#include "support/FakeOverlayLibrary.h"
#include "vestra/TextPicture.h"

#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kFont = QStringLiteral("DejaVu Sans");
// All three channels are full, so this reads as white whichever byte order the colour is decoded
// in.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One channel's stream graphics fed through the tees as the station feeds
// them, with fakes for the real libraries behind.
class StreamPaint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeOverlayLibrary library;
    FakeCardOverlay card;
    std::shared_ptr<StreamGraphics> graphics;
    std::unique_ptr<OverlayLibraryTee> hd;
    std::unique_ptr<CardOverlayTee> cards;
    std::unique_ptr<StreamGraphicsPainter> painter;

    // Builds the whole chain again, so each case in a loop starts with no overlays. hdReference is
    // the size that HD coordinates are given in, and cardReference is the card's picture size. An
    // empty hdReference makes the stream's own size the reference, as the first test's last case
    // shows. crawlSettings names a settings file that is read as the library starts.
    void make(QSize hdReference, QSize cardReference = QSize(720, 576), bool realLibrary = true,
              const QString &crawlSettings = QString())
    {
        graphics = std::make_shared<StreamGraphics>(StreamGraphics::Options{hdReference, cardReference, crawlSettings});
        // With realLibrary false the tee has no library behind it, so answers such as
        // GetisScrollOSDRm come from the stream graphics' own crawl.
        hd = std::make_unique<OverlayLibraryTee>(realLibrary ? &library : nullptr, graphics);
        cards = std::make_unique<CardOverlayTee>(
            card, [this](int c) { return c == 0 ? graphics.get() : nullptr; }, [this] { graphics->freeCard(); });
        painter = std::make_unique<StreamGraphicsPainter>(graphics);
    }

    // The overlay library started, and a clip on air.
    void startHd()
    {
        // The sequence ends with an update because nothing is shown before the first
        // UpdateBufferRmOSDRm, as the first-update test checks.
        hd->InitOSDRm(0, true, true);
        hd->SetHandleOSDRm(0);
        hd->SetFullScreenOSDRm(false);
        hd->ClearBufferRmOSDRm();
        hd->UpdateBufferRmOSDRm();
    }

    // The crawl's place is worked out from index, fpsNum and fpsDen, so callers pass rising
    // indices to move it forward.
    QImage frame(QSize size, std::int64_t index, int fpsNum = 25, int fpsDen = 1)
    {
        QImage f = BlackFrame(size);
        painter->paint(f, index, fpsNum, fpsDen);
        return f;
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(StreamPaint, LogoAndStopPictureLieWhereTheOutputShowsThemWithTheirKeyColourLeftOut)
{
    struct Case {
        const char *name;
        QSize reference;
        QSize stream;
        QRect logo;
        QRect expected;
    };
    const Case cases[] = {
        {"same size", QSize(1920, 1080), QSize(1920, 1080), QRect(100, 50, 120, 120), QRect(100, 50, 120, 120)},
        {"HD output to SD stream", QSize(1920, 1080), QSize(720, 576), QRect(100, 50, 120, 120), QRect(38, 27, 45, 64)},
        {"stop picture over the output", QSize(1920, 1080), QSize(720, 576), QRect(0, 0, 1920, 1080),
         QRect(0, 0, 720, 576)},
        {"no output window: the stream's own size", QSize(), QSize(1280, 720), QRect(100, 50, 120, 120),
         QRect(100, 50, 120, 120)},
    };
    // The bottom-left pixel's colour (the lower half) is left out.
    const QString logo = WritePicture(path("logo.bmp"), QSize(60, 60), Qt::red, Qt::green);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(c.reference);
        startHd();
        hd->LoadLogoFileOSDRm(c.logo.x(), c.logo.y(), c.logo.width(), c.logo.height(), logo);
        const QImage f = frame(c.stream, 0);
        const QRect &e = c.expected;
        // Away from the edge between the halves, which the stretch blends.
        const int half = e.height() / 2;
        // For a 64 px high logo, half is 32 and margin is 9. The red check then covers 22 rows
        // starting one row in, and the black check covers the last 23 rows.
        const int margin = e.height() / 8 + 1;
        EXPECT_TRUE(AllOf(f, QRect(e.x() + 1, e.y() + 1, e.width() - 2, half - margin - 1), Qt::red));
        EXPECT_TRUE(AllOf(f, QRect(e.x(), e.y() + half + margin, e.width(), e.height() - half - margin), Qt::black));
        // Rounding may let the lit area spill one pixel past the expected box, but no further.
        EXPECT_TRUE(e.adjusted(-1, -1, 1, 1).contains(LitArea(f))) << "lit " << LitArea(f).x() << "," << LitArea(f).y();
        EXPECT_EQ(library.logoFile, logo) << "the library has it too";
    }
}

TEST_F(StreamPaint, TheOverlaysShowFromTheFirstUpdateAndAMissingLogoHidesTheLogo)
{
    make(QSize(640, 360));
    const QString logo = WritePicture(path("logo.bmp"), QSize(20, 20), Qt::red, Qt::green);
    hd->InitOSDRm(0, true, true);
    hd->LoadLogoFileOSDRm(10, 10, 40, 40, logo);
    hd->UpdateTimeRmOSDRm(500, 30, 25, QStringLiteral("08:00:00"), kFont, kWhite);
    // The logo and the clock are both set, but without an update the frame stays black.
    EXPECT_TRUE(LitArea(frame(QSize(640, 360), 0)).isEmpty()) << "nothing before the first update";

    hd->UpdateBufferRmOSDRm();
    EXPECT_FALSE(LitArea(frame(QSize(640, 360), 1), QRect(10, 10, 40, 20)).isEmpty());
    EXPECT_FALSE(LitArea(frame(QSize(640, 360), 2), QRect(500, 30, 140, 60)).isEmpty());

    // Loading a file that does not exist removes the logo that was shown before.
    hd->LoadLogoFileOSDRm(10, 10, 40, 40, path("missing.bmp"));
    EXPECT_TRUE(LitArea(frame(QSize(640, 360), 3), QRect(0, 0, 60, 60)).isEmpty());
    // FreeOSDRm removes every overlay, the clock included.
    hd->FreeOSDRm();
    EXPECT_TRUE(LitArea(frame(QSize(640, 360), 4)).isEmpty()) << "freed: nothing";
}

TEST_F(StreamPaint, ClockAndCornerCaptionMatchTheOutputsDrawingAndScaleWithTheStream)
{
    const QString clock = QStringLiteral("12:34:56");
    const QString corner = QStringLiteral("新闻联播\r\n第二行");
    const QString cornerFont = QStringLiteral("WenQuanYi Micro Hei");
    make(QSize(640, 360));
    startHd();
    hd->UpdateTimeRmOSDRm(480, 30, 25, clock, kFont, kWhite);
    // The colour 0x00FFFF read as 0x00BBGGRR has blue 00, green FF and red FF, which makes yellow.
    hd->UpdateCornerRmOSDRm(25, 160, 20, corner, cornerFont, 0x00FFFF);
    EXPECT_EQ(library.timeText, clock);
    EXPECT_EQ(library.cornerText, corner);

    // The output window's own drawing of both labels.
    QImage reference = BlackFrame(QSize(640, 360));
    {
        QPainter p(&reference);
        const auto label = [](const QString &text, const QString &font, int size, std::uint32_t colour) {
            return vestra::drawLabel(text, vestra::overlayFont(font, size), vestra::colourFromBgr(colour),
                                     QRect(0, 0, 4000, 4000))
                .image;
        };
        p.drawImage(480, 30, label(clock, kFont, 25, kWhite));
        p.drawImage(25, 160, label(corner, cornerFont, 20, 0x00FFFF));
    }
    // At the reference size the stream frame must match the window's own drawing pixel for pixel.
    EXPECT_EQ(frame(QSize(640, 360), 0), reference);

    // Half the size: each text inside its place halved.
    const QImage half = frame(QSize(320, 180), 1);
    const QSize clockSize = vestra::labelSize(clock, vestra::overlayFont(kFont, 25));
    const QSize cornerSize = vestra::labelSize(corner, vestra::overlayFont(cornerFont, 20));
    // The clock at (480, 30) halves to (240, 15), and its size is halved with one extra pixel for
    // rounding. The corner caption's x of 25 halves to 12.5, so its box starts at 12 and gets two
    // extra pixels of width.
    const QRect clockPlace(240, 15, clockSize.width() / 2 + 1, clockSize.height() / 2 + 1);
    const QRect cornerPlace(12, 80, cornerSize.width() / 2 + 2, cornerSize.height() / 2 + 1);
    const QRect clockLit = LitArea(half, QRect(160, 0, 160, 60));
    const QRect cornerLit = LitArea(half, QRect(0, 60, 160, 120));
    EXPECT_FALSE(clockLit.isEmpty());
    EXPECT_FALSE(cornerLit.isEmpty());
    EXPECT_TRUE(clockPlace.contains(clockLit));
    EXPECT_TRUE(cornerPlace.contains(cornerLit));
    // Nothing may be lit outside the two labels.
    EXPECT_EQ(LitArea(half), clockLit | cornerLit);
    EXPECT_EQ(half.pixelColor(cornerLit.center()).blue(), 0) << "yellow: the colour is 0x00BBGGRR";

    // Only the clock is cleared; the test looks at the right half, where the clock was.
    hd->UpdateTimeRmOSDRm(400, 30, 25, QString(), kFont, kWhite);
    EXPECT_TRUE(LitArea(frame(QSize(640, 360), 2), QRect(320, 0, 320, 100)).isEmpty()) << "an empty text clears the clock";
}

TEST_F(StreamPaint, TextsPlacedWhileTheCrawlRunsNearTheTopSitBelowItsBand)
{
    struct Case {
        int topDistance;  // from the library's settings file, read as it starts
        int shift;
    };
    const QFont crawlFont = vestra::overlayFont(kFont, 20);
    // A crawl band 5 px from the top pushes a clock at y 100 down by the crawl font's line height
    // plus 10. A band 60 px down leaves the clock where it was put.
    const Case cases[] = {{5, QFontMetrics(crawlFont).height() + 10}, {60, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topDistance);
        const QString settings = path("Vestra.ini");
        ASSERT_TRUE(WriteCrawlSettings(settings, CrawlSettings{c.topDistance, 20, kFont, kWhite}));
        make(QSize(640, 360), QSize(720, 576), true, settings);
        startHd();
        hd->SetScrollTextOSDRm(1, QStringLiteral("crawl"), 1000, 1);
        std::int64_t i = 0;
        QRect crawl;
        // The crawl first steps in from off the picture, so the loop waits up to 200 frames for it
        // to appear.
        while (i < 200 && (crawl = LitArea(frame(QSize(640, 360), i))).isEmpty())
            ++i;
        ASSERT_LT(i, 200);
        EXPECT_GE(crawl.top(), c.topDistance + 5) << "the band's top distance";

        hd->UpdateTimeRmOSDRm(400, 100, 25, QStringLiteral("12:00:00"), kFont, kWhite);
        QImage reference = BlackFrame(QSize(640, 360));
        QPainter(&reference).drawImage(400, 100 + c.shift,
                                       vestra::drawLabel(QStringLiteral("12:00:00"), vestra::overlayFont(kFont, 25),
                                                         Qt::white, QRect(0, 0, 4000, 4000))
                                           .image);
        // The area starts at y 95 so it holds the clock whether or not it was shifted, while
        // staying clear of the band near the top.
        const QRect clockArea(400, 95, 240, 265);
        EXPECT_EQ(LitArea(frame(QSize(640, 360), i + 1), clockArea), LitArea(reference, clockArea));
    }
}

TEST_F(StreamPaint, TheStreamThreadPaintsWhileTheHostChangesTheGraphics)
{
    make(QSize(640, 360));
    startHd();
    const QString logo = WritePicture(path("logo.bmp"), QSize(20, 20), Qt::red, Qt::green);
    std::atomic<bool> done = false;
    // The stream thread paints 300 frames while this thread keeps changing the clock, the crawl,
    // the logo and the card pictures. Painting and host calls must be able to run at the same
    // time.
    std::thread stream([&] {
        for (int i = 0; i < 300; ++i) {
            QImage f = BlackFrame(QSize(640, 360));
            painter->paint(f, i, 25, 1);
        }
        done = true;
    });
    // The host loop stops once the atomic flag shows the stream thread is done.
    for (int n = 0; !done; ++n) {
        hd->UpdateTimeRmOSDRm(400, 30, 25, QString::number(n), kFont, kWhite);
        hd->SetScrollTextOSDRm(1, QString::number(n), 3, 1);
        // Odd passes load the logo and even passes clear it with an empty path.
        hd->LoadLogoFileOSDRm(10, 10, 40, 40, n % 2 ? logo : QString());
        cards->addImageItems(0, 300, 300, logo);
        cards->delImageItems(0);
    }
    stream.join();
    hd->SetScrollTextOSDRm(1, QString(), 0, 1);  // no band for the logo to keep clear of
    hd->LoadLogoFileOSDRm(10, 10, 40, 40, logo);
    // The 20 px picture is stretched to 40 px, so its red upper half fills rows 10 to 29. The
    // check keeps one pixel in from the left, right and top edges and stays short of the blended
    // middle.
    EXPECT_TRUE(AllOf(frame(QSize(640, 360), 300), QRect(11, 11, 38, 14), Qt::red)) << "the host's last word shows";
}

// Where the crawl's text begins on each frame while it crosses, and all it covered.
std::vector<int> crawlLefts(const std::function<QImage(std::int64_t)> &frameAt, int count, int width, QRect &covered)
{
    std::vector<int> lefts;
    // The 5000-frame cap ends the search if the crawl never yields count frames; the caller then
    // receives a short vector.
    for (std::int64_t i = 0; int(lefts.size()) < count && i < 5000; ++i) {
        const QRect lit = LitArea(frameAt(i));
        // Frames where nothing is lit, or where the text begins within 20 px of the right side,
        // are skipped. Only frames where the crawl is well inside the picture are measured.
        if (!lit.isEmpty() && lit.left() < width - 20) {
            lefts.push_back(lit.left());
            covered |= lit;
        }
    }
    return lefts;
}

TEST_F(StreamPaint, TheCrawlMovesTheSameWholeNumberOfPixelsOnEveryFrameInItsBand)
{
    struct Case {
        const char *name;
        QSize reference;
        QSize stream;
        int fpsNum;
        int fpsDen;
        int speed;        // as the station hands it over: the step interval in tens of ms
        int topDistance;
        int step;         // pixels per frame
    };
    const Case cases[] = {
        {"25 fps, 10 ms", QSize(720, 576), QSize(720, 576), 25, 1, 1, 5, 4},
        {"25 fps, 20 ms", QSize(720, 576), QSize(720, 576), 25, 1, 2, 5, 2},
        {"50 fps, 10 ms", QSize(720, 576), QSize(720, 576), 50, 1, 1, 100, 2},
        {"29.97 fps, 10 ms", QSize(720, 576), QSize(720, 576), 30000, 1001, 1, 5, 3},
        {"slower than a pixel a frame", QSize(720, 576), QSize(720, 576), 25, 1, 19, 5, 1},
        {"HD output to SD stream", QSize(1920, 1080), QSize(720, 576), 25, 1, 1, 60, 2},
    };
    const QString text = QStringLiteral("Ravelle 播出 the crawl line runs on and on across the screen");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(c.reference);
        startHd();
        hd->SetScrollFontPropertyRm(1, kFont, 28, kWhite);
        hd->SetScrollTextTopDistance(c.topDistance);
        hd->SetScrollTextOSDRm(1, text, 1000, c.speed);
        EXPECT_EQ(library.scrollText, text);

        QRect lit;
        const std::vector<int> lefts = crawlLefts(
            [&](std::int64_t i) { return frame(c.stream, i, c.fpsNum, c.fpsDen); }, 50, c.stream.width(), lit);
        ASSERT_EQ(lefts.size(), 50u);
        for (std::size_t i = 1; i < lefts.size(); ++i)
            ASSERT_EQ(lefts[i - 1] - lefts[i], c.step) << "frame " << i;

        const double sy = double(c.stream.height()) / c.reference.height();
        // For the HD-to-SD case sy is 576/1080. The band top is then (60 + 5) × 0.533, about 34.7,
        // which rounds to 35.
        const int bandTop = int(std::lround((c.topDistance + 5) * sy));
        const int lineHeight = int(std::ceil(QFontMetrics(vestra::overlayFont(kFont, 28)).height() * sy));
        EXPECT_GE(lit.top(), bandTop);
        EXPECT_LE(lit.bottom(), bandTop + lineHeight);
    }
}

TEST_F(StreamPaint, TheCrawlStandsWhereItsFrameIndexPutsItHoweverManyFramesWerePainted)
{
    make(QSize(720, 576));
    startHd();
    hd->SetScrollTextOSDRm(1, QStringLiteral("a crawl counted in frames"), 1000, 1);
    // This second painter on the same graphics only paints frames 0, 7, 60 and 120.
    StreamGraphicsPainter sparse(graphics);
    QImage everyFrame;
    for (int i = 0; i <= 120; ++i)
        everyFrame = frame(QSize(720, 576), i);
    QImage someFrames;
    for (int i : {0, 7, 60, 120}) {
        someFrames = BlackFrame(QSize(720, 576));
        sparse.paint(someFrames, i, 25, 1);
    }
    EXPECT_FALSE(LitArea(everyFrame).isEmpty());
    // Frame 120 must come out the same whether or not the 113 frames in between were painted.
    EXPECT_EQ(everyFrame, someFrames);
}

TEST_F(StreamPaint, ACountedCrawlEndsAfterItsPassesAndSaysSoLikeTheLibrary)
{
    make(QSize(320, 180), QSize(720, 576), false);  // results from the stream's own crawl
    startHd();
    hd->SetScrollFontPropertyRm(1, kFont, 20, kWhite);
    // A count of 2 asks for two crossings. GetisScrollOSDRm answers -1 while the crawl runs and 0
    // once it has ended.
    hd->SetScrollTextOSDRm(1, QStringLiteral("Ravelle"), 2, 1);
    EXPECT_EQ(hd->GetisScrollOSDRm(1), -1) << "started";

    std::vector<bool> shown;
    std::vector<int> running;
    for (int i = 0; i < 400; ++i) {
        shown.push_back(!LitArea(frame(QSize(320, 180), i)).isEmpty());
        running.push_back(hd->GetisScrollOSDRm(1));
    }
    int runs = 0;
    int lastShown = -1;
    for (int i = 0; i < int(shown.size()); ++i) {
        // A run is counted where a shown frame follows a blank frame or opens the sequence.
        if (shown[i] && (i == 0 || !shown[i - 1]))
            ++runs;
        if (shown[i])
            lastShown = i;
    }
    EXPECT_EQ(runs, 2) << "two crossings, with the wait beyond the right edge between them";
    ASSERT_GT(lastShown, 0);
    // At least three frames must follow the last shown frame, so the running flag can be checked
    // after the text has gone.
    ASSERT_LT(lastShown + 3, int(shown.size()));
    for (int i = 0; i <= lastShown; ++i)
        ASSERT_EQ(running[std::size_t(i)], -1) << "frame " << i;
    // The test allows up to three frames after the text leaves before the flag must read 0.
    EXPECT_EQ(running[std::size_t(lastShown + 3)], 0) << "over once the text has left";
    for (int i = lastShown + 3; i < int(shown.size()); ++i)
        ASSERT_FALSE(shown[std::size_t(i)]) << "frame " << i;
}

TEST_F(StreamPaint, AnUpdateWithTheFullScreenFlagStopsTheCrawl)
{
    make(QSize(320, 180), QSize(720, 576), false);
    startHd();
    hd->SetScrollTextOSDRm(1, QStringLiteral("stop me"), 1000, 1);
    int i = 0;
    while (i < 200 && LitArea(frame(QSize(320, 180), i)).isEmpty())
        ++i;
    ASSERT_LT(i, 200);
    // The full-screen flag only takes effect on the update that follows.
    hd->SetFullScreenOSDRm(true);
    hd->UpdateBufferRmOSDRm();
    EXPECT_TRUE(LitArea(frame(QSize(320, 180), ++i)).isEmpty());
    EXPECT_EQ(hd->GetisScrollOSDRm(1), 0);
    EXPECT_TRUE(LitArea(frame(QSize(320, 180), i + 50)).isEmpty());
}

TEST_F(StreamPaint, CardPicturesAndLogoFollowTheCardCallsAtTheCardsScale)
{
    make(QSize(1920, 1080));
    const QString ad = WritePicture(path("ad.bmp"), QSize(40, 30), Qt::red);
    const QString logo = WritePicture(path("logo.bmp"), QSize(20, 20), Qt::blue);
    // The card's picture is 720×576, so every card coordinate doubles. The advert at (100, 200),
    // 40×30, lands at (200, 400), 80×60, and the logo at (10, 10) lands at (20, 20), 40×40.
    const QSize stream(1440, 1152);  // twice the card's picture

    cards->addImageItems(0, 100, 200, ad);
    cards->loadImageFile(0, logo);
    cards->setImageProperty(0, 10, 10, true);
    QImage f = frame(stream, 0);
    EXPECT_TRUE(AllOf(f, QRect(200, 400, 80, 60), Qt::red));
    EXPECT_TRUE(AllOf(f, QRect(20, 20, 40, 40), Qt::blue));
    // The lit area is the union of the two: x from 20 to 280 and y from 20 to 460.
    EXPECT_EQ(LitArea(f), QRect(20, 20, 260, 440));

    cards->setImageProperty(0, 10, 10, false);
    EXPECT_EQ(LitArea(frame(stream, 1)), QRect(200, 400, 80, 60)) << "the logo hidden";
    cards->setImageProperty(0, 10, 10, true);
    startHd();
    // Once the HD side has started, the card's logo is no longer drawn; the advert still is.
    EXPECT_EQ(LitArea(frame(stream, 2)), QRect(200, 400, 80, 60)) << "with the HD output's overlays the logo is theirs";

    cards->delImageItems(0);
    // A card picture that cannot be loaded draws nothing.
    cards->addImageItems(0, 0, 0, path("missing.bmp"));
    EXPECT_TRUE(LitArea(frame(stream, 3)).isEmpty());
    const std::vector<FakeCardOverlay::Call> expected = {
        FakeCardOverlay::addCall(0, 100, 200, ad),         FakeCardOverlay::loadCall(0, logo),
        FakeCardOverlay::propertyCall(0, 10, 10, true),    FakeCardOverlay::propertyCall(0, 10, 10, false),
        FakeCardOverlay::propertyCall(0, 10, 10, true),    FakeCardOverlay::delCall(0),
        FakeCardOverlay::addCall(0, 0, 0, path("missing.bmp")),
    };
    // The fake card receives every call unchanged, including the call for the missing file.
    EXPECT_EQ(card.calls, expected) << "the card has every call as it was made";
}

}  // namespace
