/*
 * Exercises the library's exported calls through the fixture, with crawl steps run by hand so that
 * each result is checked at a known step. It covers calls whose window is missing, the single
 * crawl number, the item limits, and the shift below a crawl near the top. It also covers the stop
 * picture, speed, stopping the crawl, the hidden flag and the state before SetHandleOSDRm.
 */
#include "LibraryFixture.h"

#include <QFile>

#include <functional>

using vestra::Library;

namespace {

const QString kText = QStringLiteral("滚动字幕 Crawl");
const QString kFont = QStringLiteral("WenQuanYi Micro Hei");

// Every export that needs a window, with what it returns without that window.
struct NeedsWindow {
    const char *name;
    bool crawl;  // needs the crawl window, else the overlay window
    // The expected return when the window is missing: -1 for most calls, and 0 for
    // GetisScrollOSDRm, which reports a running crawl as -1.
    int result;
    std::function<int(Library &)> call;
};

const std::vector<NeedsWindow> &callsNeedingWindows()
{
    static const std::vector<NeedsWindow> calls = {
        {"SetScrollFontPropertyRm", true, -1, [](Library &l) { return l.SetScrollFontPropertyRm(1, kFont, 20, 0xFF); }},
        {"SetScrollTextOSDRm", true, -1, [](Library &l) { return l.SetScrollTextOSDRm(1, &kText, 3, 1); }},
        {"GetisScrollOSDRm", true, 0, [](Library &l) { return l.GetisScrollOSDRm(1); }},
        {"AddOsdTextItemsRmOSDRm", false, -1, [](Library &l) { return l.AddOsdTextItemsRmOSDRm(0, 0, 20, kText, kFont, 0xFF, 0); }},
        {"AddOsdImageItemsRmOSDRmEx", false, -1, [](Library &l) { return l.AddOsdImageItemsRmOSDRmEx(0, 0, 0, 0, QStringLiteral("x.bmp")); }},
        {"ClearBufferRmOSDRm", false, -1, [](Library &l) { return l.ClearBufferRmOSDRm(); }},
        {"UpdateBufferRmOSDRm", false, -1, [](Library &l) { return l.UpdateBufferRmOSDRm(); }},
        {"UpdateTimeRmOSDRm", false, -1, [](Library &l) { return l.UpdateTimeRmOSDRm(0, 0, 20, kText, kFont, 0xFF); }},
        {"UpdateCornerRmOSDRm", false, -1, [](Library &l) { return l.UpdateCornerRmOSDRm(0, 0, 20, kText, kFont, 0xFF); }},
        {"LoadLogoFileOSDRm", false, -1, [](Library &l) { return l.LoadLogoFileOSDRm(0, 0, 9, 9, QStringLiteral("x.bmp")); }},
    };
    return calls;
}

}  // namespace

TEST_F(LibraryFixture, CallsNeedingAMissingWindowReportIt)
{
    for (const NeedsWindow &c : callsNeedingWindows())
        EXPECT_EQ(c.call(*library), c.result) << c.name << " before InitOSDRm";

    // The fixture's init also calls SetHandleOSDRm. FreeOSDRm between the two halves lets the
    // second init start with no windows.
    init(/*crawl=*/false, /*overlay=*/true);
    for (const NeedsWindow &c : callsNeedingWindows()) {
        if (c.crawl) {
            EXPECT_EQ(c.call(*library), c.result) << c.name << " without a crawl window";
        }
    }
    library->FreeOSDRm();
    init(/*crawl=*/true, /*overlay=*/false);
    for (const NeedsWindow &c : callsNeedingWindows()) {
        if (!c.crawl) {
            EXPECT_EQ(c.call(*library), c.result) << c.name << " without an overlay window";
        }
    }

    library->FreeOSDRm();
    // After FreeOSDRm both window pointers are null, and every call falls back to its no-window
    // result.
    EXPECT_EQ(library->crawlWindow(), nullptr);
    EXPECT_EQ(library->overlayWindow(), nullptr);
    for (const NeedsWindow &c : callsNeedingWindows())
        EXPECT_EQ(c.call(*library), c.result) << c.name << " after FreeOSDRm";
}

TEST_F(LibraryFixture, OnlyCrawlNumberOneExists)
{
    init();
    // A setter returns 1 on success, and the query gives -1 for a running crawl. Numbers 0, 2 and
    // -1 name no crawl, so the query gives 0 and the setters give -1.
    EXPECT_EQ(library->SetScrollTextOSDRm(1, &kText, 3, 1), 1);
    EXPECT_EQ(library->GetisScrollOSDRm(1), -1);
    for (int crawl : {0, 2, -1}) {
        EXPECT_EQ(library->GetisScrollOSDRm(crawl), 0) << crawl;
        EXPECT_EQ(library->SetScrollTextOSDRm(crawl, &kText, 3, 1), -1) << crawl;
        EXPECT_EQ(library->SetScrollFontPropertyRm(crawl, kFont, 20, 0xFF), -1) << crawl;
    }
}

TEST_F(LibraryFixture, ItemListsHoldTenTextsAndTwoPicturesUntilCleared)
{
    init();
    // Two rounds show that ClearBufferRmOSDRm frees the capacity again. Beyond the limit an extra
    // item returns 0 and is not stored.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < Library::kMaxTextItems; ++i)
            EXPECT_EQ(library->AddOsdTextItemsRmOSDRm(i, i, 20, kText, kFont, 0xFF, 7), 1) << i;
        EXPECT_EQ(library->AddOsdTextItemsRmOSDRm(0, 0, 20, kText, kFont, 0xFF, 7), 0) << "an eleventh text";
        for (int i = 0; i < Library::kMaxImageItems; ++i)
            EXPECT_EQ(library->AddOsdImageItemsRmOSDRmEx(i, i, 0, 0, QStringLiteral("p.bmp")), 1) << i;
        EXPECT_EQ(library->AddOsdImageItemsRmOSDRmEx(0, 0, 0, 0, QStringLiteral("p.bmp")), 0) << "a third picture";
        EXPECT_EQ(library->textItems().size(), 10u);
        EXPECT_EQ(library->imageItems().size(), 2u);
        EXPECT_EQ(library->textItems().back().extra, 7);
        EXPECT_EQ(library->ClearBufferRmOSDRm(), 1);
        EXPECT_TRUE(library->textItems().empty());
        EXPECT_TRUE(library->imageItems().empty());
    }
}

TEST_F(LibraryFixture, ItemsPlacedBelowACrawlNearTheTopShiftDown)
{
    const QString logo = picture(QStringLiteral("logo.png"), QSize(20, 20), Qt::red, Qt::black);
    struct Case {
        int distance;
        bool crawlOpen;
        bool shifted;
    };
    // With the band open, distances 5 and 49 shift every item down while 50 and 200 do not, so the
    // cut lies between 49 and 50. A closed band shifts nothing, even at 5.
    for (const Case c : {Case{5, true, true}, Case{49, true, true}, Case{50, true, false}, Case{200, true, false},
                         Case{5, false, false}}) {
        init();
        library->SetScrollTextTopDistance(c.distance);
        if (c.crawlOpen)
            openCrawl();
        const int height = library->crawl().state().windowHeight;
        ASSERT_EQ(height > 0, c.crawlOpen);
        // The shift is the band's current height, read from the crawl state after openCrawl.
        const int shift = c.shifted ? height : 0;

        library->AddOsdTextItemsRmOSDRm(10, 100, 20, kText, kFont, 0xFF, 0);
        library->AddOsdImageItemsRmOSDRmEx(10, 200, 0, 0, logo);
        library->UpdateTimeRmOSDRm(10, 30, 20, kText, kFont, 0xFF);
        library->UpdateCornerRmOSDRm(10, 40, 20, kText, kFont, 0xFF);
        library->LoadLogoFileOSDRm(10, 50, 20, 20, logo);
        EXPECT_EQ(library->textItems().front().y, 100 + shift) << c.distance;
        EXPECT_EQ(library->imageItems().front().y, 200 + shift) << c.distance;
        EXPECT_EQ(library->overlayWindow()->clockLabel.pos().y(), 30 + shift) << c.distance;
        EXPECT_EQ(library->overlayWindow()->cornerLabel.pos().y(), 40 + shift) << c.distance;
        EXPECT_EQ(library->overlayWindow()->logo.pos().y(), 50 + shift) << c.distance;
        // Freeing after each case lets the next init build both windows anew.
        library->FreeOSDRm();
    }
}

TEST_F(LibraryFixture, StopPictureCoversTheOutputFromItsTopEdgeEvenBelowARunningCrawl)
{
    const QString stop = picture(QStringLiteral("stop.png"), kOutput.size(), Qt::blue, Qt::black);
    init();
    openCrawl();
    ASSERT_GT(library->crawl().state().windowHeight, 0);
    // In full-screen mode the stop picture stays at 0, 0 although the band is open.
    library->SetFullScreenOSDRm(true);
    library->LoadLogoFileOSDRm(0, 0, kOutput.width(), kOutput.height(), stop);
    library->UpdateBufferRmOSDRm();
    EXPECT_EQ(library->overlayWindow()->logo.pos(), QPoint(0, 0));
    // The picture's only black pixel is its bottom-left, which is keyed out. The shape is
    // therefore the whole output less pixel (0, 359): rows 0 to 358 in full, then row 359 from x =
    // 1.
    EXPECT_EQ(library->overlayWindow()->shape(), QRegion(0, 0, kOutput.width(), kOutput.height() - 1) +
                                                     QRegion(1, kOutput.height() - 1, kOutput.width() - 1, 1));
}

TEST_F(LibraryFixture, SpeedSetsTheStepIntervalOnlyWhenAboveZero)
{
    init();
    struct Case {
        int speed;
        int interval;
    };
    // The cases run in order on one library. Speed 3 gives 30 ms and speed 1 gives 10 ms, ten
    // milliseconds per unit. Speeds 0, -2 and the large negative keep the interval set before
    // them. The largest speed gives 3,600,000 ms.
    for (const Case c : {Case{3, 30}, Case{0, 30}, Case{-2, 30}, Case{1, 10}, Case{-2147483647, 10},
                         Case{2147483647, 3'600'000}}) {
        library->SetScrollTextOSDRm(1, &kText, 1, c.speed);
        EXPECT_EQ(library->crawl().state().intervalMs, c.interval) << c.speed;
    }
}

TEST_F(LibraryFixture, CrawlStartsAtTheTopDistanceAndStopsWithoutText)
{
    init();
    library->SetScrollTextTopDistance(60);
    openCrawl();
    const auto *band = library->crawlWindow();
    // The band spans the output's width, starts 60 pixels below its top, and is the label height
    // plus ten high.
    EXPECT_EQ(band->placement(), QRect(kOutput.left(), kOutput.top() + 60, kOutput.width(),
                                       library->crawl().state().labelHeight + 10));
    EXPECT_EQ(library->GetisScrollOSDRm(1), -1);

    // A null text is accepted with 1 and stops the crawl at once, but the band hides only at the
    // next step.
    EXPECT_EQ(library->SetScrollTextOSDRm(1, nullptr, 5, 1), 1);
    EXPECT_EQ(library->GetisScrollOSDRm(1), 0);
    steps(1);
    EXPECT_FALSE(band->showing());
}

TEST_F(LibraryFixture, FullScreenUpdateStopsARunningCrawl)
{
    init();
    openCrawl();
    steps(20);
    ASSERT_TRUE(library->crawlWindow()->showing());

    // The following UpdateBufferRmOSDRm stops the crawl, and fifty further steps do not bring the
    // band back.
    library->SetFullScreenOSDRm(true);
    EXPECT_EQ(library->GetisScrollOSDRm(1), -1) << "the flag alone changes nothing";
    EXPECT_EQ(library->UpdateBufferRmOSDRm(), 1);
    EXPECT_EQ(library->GetisScrollOSDRm(1), 0);
    EXPECT_FALSE(library->crawlWindow()->showing());
    steps(50);
    EXPECT_FALSE(library->crawlWindow()->showing());
}

TEST_F(LibraryFixture, HiddenFlagCollapsesBothWindows)
{
    const QString logo = picture(QStringLiteral("logo.png"), QSize(20, 20), Qt::red, Qt::black);
    init();
    library->LoadLogoFileOSDRm(0, 0, 20, 20, logo);
    library->UpdateBufferRmOSDRm();
    openCrawl();
    steps(10);
    ASSERT_TRUE(library->overlayWindow()->showing());
    ASSERT_TRUE(library->crawlWindow()->showing());

    // Both windows hide at once. While hidden, updates return -1 with an overlay height of 0,
    // steps do not show the band, and the crawl still counts as running.
    library->SetFormVisibleOSDRm(false);
    EXPECT_FALSE(library->crawlWindow()->showing());
    EXPECT_FALSE(library->overlayWindow()->showing());
    EXPECT_EQ(library->UpdateBufferRmOSDRm(), -1);
    EXPECT_EQ(library->overlayWindow()->placement().height(), 0);
    steps(10);
    EXPECT_FALSE(library->crawlWindow()->showing());
    EXPECT_EQ(library->GetisScrollOSDRm(1), -1);

    // The band's height comes back at once, but the band appears only on the next step and the
    // overlay only on the next update.
    library->SetFormVisibleOSDRm(true);
    EXPECT_EQ(library->crawl().state().windowHeight, library->crawl().state().labelHeight + 10);
    steps(1);
    EXPECT_TRUE(library->crawlWindow()->showing());
    EXPECT_EQ(library->UpdateBufferRmOSDRm(), 1);
    EXPECT_TRUE(library->overlayWindow()->showing());
}

TEST_F(LibraryFixture, BeforeSetHandleTheWindowsShowNothing)
{
    // SetHandleOSDRm is never called. Updates still return 1, yet neither window shows, even after
    // 100 steps.
    library->InitOSDRm(host.winId(), true, true);
    const QString logo = picture(QStringLiteral("logo.png"), QSize(20, 20), Qt::red, Qt::black);
    library->LoadLogoFileOSDRm(0, 0, 20, 20, logo);
    EXPECT_EQ(library->UpdateBufferRmOSDRm(), 1);
    openCrawl();
    steps(100);
    EXPECT_FALSE(library->overlayWindow()->showing());
    EXPECT_FALSE(library->crawlWindow()->showing());
}
