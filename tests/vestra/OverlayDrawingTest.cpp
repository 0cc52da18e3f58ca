/*
 * Checks what the overlay and crawl windows draw and which pixels they cover. It covers picture
 * sizes, the logo's keyed-out colour, text clipped to the window, the crawl's letter-shaped band,
 * key forwarding to the host, and the shape helpers on plain images. Shapes are compared as
 * QRegions, so each test names exactly which pixels let the video through.
 */
#include "LibraryFixture.h"

#include "OverlayWindow.h"
#include "Shape.h"
#include "VestraKeyEvent.h"

#include <QKeyEvent>

namespace {

const QString kFont = QStringLiteral("WenQuanYi Micro Hei");

}  // namespace

TEST_F(LibraryFixture, PictureItemsTakeTheirSizeOrTheirOwnCappedAtTheWindow)
{
    const QString wide = picture(QStringLiteral("wide.png"), QSize(900, 40), Qt::blue, Qt::black);
    const QString small = picture(QStringLiteral("small.bmp"), QSize(30, 20), Qt::green, Qt::black);
    init();
    // A size of 0, 0 takes the picture's own size, with the width capped at the window. The
    // 900-pixel picture becomes 640 by 40, and the 30 by 20 one keeps its size.
    library->AddOsdImageItemsRmOSDRmEx(0, 0, 0, 0, wide);
    library->AddOsdImageItemsRmOSDRmEx(5, 300, 0, 0, small);
    library->UpdateBufferRmOSDRm();
    EXPECT_EQ(library->overlayWindow()->pictures[0].size(), QSize(kOutput.width(), 40));
    EXPECT_EQ(library->overlayWindow()->pictures[1].size(), QSize(30, 20));

    library->ClearBufferRmOSDRm();
    EXPECT_FALSE(library->overlayWindow()->pictures[0].isVisible());
    // An explicit 64 by 48 stretches the small picture, and a missing file leaves its slot hidden.
    library->AddOsdImageItemsRmOSDRmEx(0, 0, 64, 48, small);
    library->AddOsdImageItemsRmOSDRmEx(0, 0, 0, 0, dir.filePath(QStringLiteral("gone.png")));
    library->UpdateBufferRmOSDRm();
    EXPECT_EQ(library->overlayWindow()->pictures[0].size(), QSize(64, 48));
    EXPECT_FALSE(library->overlayWindow()->pictures[1].isVisible()) << "a missing picture is skipped";
}

TEST_F(LibraryFixture, LogoLeavesOutItsTransparentColourAndHidesWhenItsFileIsMissing)
{
    // A 40 x 40 red logo with a black frame; black is its bottom-left pixel.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            image.setPixelColor(x, y, Qt::red);
    const QString logo = dir.filePath(QStringLiteral("logo.bmp"));
    image.save(logo);

    init();
    library->UpdateBufferRmOSDRm();
    // At 80 by 80 the 40-pixel logo is doubled, so the red square (10 to 29) lands at 100 + 20 =
    // 120 and spans 40 pixels each way.
    EXPECT_EQ(library->LoadLogoFileOSDRm(100, 100, 80, 80, logo), 0);
    const vestra::Tosd3Form *form = library->overlayWindow();
    EXPECT_TRUE(form->showing());
    EXPECT_EQ(form->shape(), QRegion(120, 120, 40, 40)) << "stretched twice, only the red square covers the video";

    // A missing file also returns 0, but it hides the logo and leaves the overlay with nothing to
    // show.
    EXPECT_EQ(library->LoadLogoFileOSDRm(100, 100, 80, 80, dir.filePath(QStringLiteral("none.bmp"))), 0);
    EXPECT_FALSE(form->logo.isVisible());
    EXPECT_FALSE(form->showing());

    QFile garbage(dir.filePath(QStringLiteral("garbage.bmp")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    // A non-picture loaded right after a good logo hides the logo.
    library->LoadLogoFileOSDRm(100, 100, 80, 80, logo);
    library->LoadLogoFileOSDRm(100, 100, 80, 80, garbage.fileName());
    EXPECT_FALSE(form->logo.isVisible());
}

TEST_F(LibraryFixture, TextsCoverOnlyTheirLettersAndStayInsideTheWindow)
{
    init();
    library->UpdateBufferRmOSDRm();
    library->UpdateTimeRmOSDRm(600, 30, 25, QStringLiteral("12:00:00"), kFont, 0xFFFFFF);
    const vestra::Tosd3Form *form = library->overlayWindow();
    const QRect clock = form->shape().boundingRect();
    EXPECT_GE(clock.left(), 600);
    EXPECT_EQ(clock.right(), kOutput.width() - 1) << "the clock runs past the right edge and is cut there";
    // Covering less than half the bounding box shows that only the letters are covered.
    long covered = 0;
    for (const QRect &r : form->shape())
        covered += long(r.width()) * r.height();
    EXPECT_LT(covered, long(clock.width()) * clock.height() / 2) << "the space between the letters lets the video through";

    library->UpdateTimeRmOSDRm(600, 30, 25, QString(), kFont, 0xFFFFFF);
    EXPECT_FALSE(form->showing()) << "an empty clock text draws nothing";
}

TEST_F(LibraryFixture, AnyTextIsDrawnOrClippedWithoutHarm)
{
    init();
    library->UpdateBufferRmOSDRm();
    const QString texts[] = {
        QString(100000, QChar(0x4E2D)),                         // far wider than any window
        QStringLiteral("שלום עולם مرحبا"),                      // right to left
        QString::fromUcs4(U"\U0001F600\U000E0001\uFFFF\u0378"),  // characters no font has
        QStringLiteral("第一行\r\n第二行\r\n第三行"),
    };
    for (const QString &text : texts) {
        EXPECT_EQ(library->UpdateCornerRmOSDRm(25, 100, 20, text, kFont, 0xFFFFFF), 0);
        EXPECT_EQ(library->AddOsdTextItemsRmOSDRm(0, 0, 2000, text, kFont, 0xFF, 0), 1);
        EXPECT_EQ(library->UpdateBufferRmOSDRm(), 1);
        EXPECT_EQ(library->ClearBufferRmOSDRm(), 1);
        // Every text must pass each call with its usual result and keep the crawl's shape inside
        // the window.
        EXPECT_EQ(library->SetScrollTextOSDRm(1, &text, 1, 1), 1);
        steps(200);
        EXPECT_LE(library->crawlWindow()->shape().boundingRect().right(), kOutput.width() - 1);
    }
    EXPECT_EQ(library->UpdateCornerRmOSDRm(25, 100, 0, QStringLiteral("x"), QString(), 0), 0) << "size 0";
}

TEST_F(LibraryFixture, CrawlCoversOnlyItsLettersInsideTheBand)
{
    init();
    const QString text = QStringLiteral("II II II");
    library->SetScrollTextOSDRm(1, &text, 1, 1);
    // 30 steps bring the text to the right edge, and 300 more carry it into the band.
    steps(30 + 300);
    const vestra::TScrollFormOSD1 *band = library->crawlWindow();
    ASSERT_TRUE(band->showing());
    const QRegion shape = band->shape();
    const QRect letters = shape.boundingRect();
    // The covered pixels lie from kLabelTop down and within the band's height, leave gaps between
    // the letters, and skip row 1 above the label.
    EXPECT_GE(letters.top(), vestra::TScrollFormOSD1::kLabelTop);
    EXPECT_LT(letters.bottom(), band->placement().height());
    EXPECT_NE(shape, QRegion(letters)) << "the gaps between letters are not covered";
    EXPECT_FALSE(shape.contains(QPoint(letters.center().x(), 1))) << "above the label";
}

TEST(KeyForwarding, AltF4IsKeyZero)
{
    using vestra::OverlayWindow;
    // Alt+F4 is forwarded as key 0; F4 alone and Alt with another key keep their own codes.
    EXPECT_EQ(OverlayWindow::forwardedKeyCode(Qt::Key_F4, Qt::AltModifier), 0);
    EXPECT_EQ(OverlayWindow::forwardedKeyCode(Qt::Key_F4, Qt::NoModifier), int(Qt::Key_F4));
    EXPECT_EQ(OverlayWindow::forwardedKeyCode(Qt::Key_A, Qt::AltModifier), int(Qt::Key_A));
}

namespace {

class KeyHost : public QWidget {
public:
    std::vector<int> keys;

protected:
    bool event(QEvent *e) override
    {
        // A non-negative code marks a forwarded key, which is recorded and consumed; any other
        // event goes on as usual.
        if (const int key = vestra::forwardedKey(e); key >= 0) {
            keys.push_back(key);
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

TEST_F(LibraryFixture, KeysReachTheHostAndNeverCloseAWindow)
{
    KeyHost keyHost;
    library->InitOSDRm(keyHost.winId(), true, true);
    for (QWidget *window : {static_cast<QWidget *>(library->crawlWindow()),
                            static_cast<QWidget *>(library->overlayWindow())}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &altF4);
        // The window refuses to close, and the host still receives Alt+F4 as key 0.
        EXPECT_FALSE(window->close());
    }
    // processEvents delivers any queued keys before the check. The order is the crawl window
    // first, then the overlay.
    QCoreApplication::processEvents();
    EXPECT_EQ(keyHost.keys, (std::vector<int>{Qt::Key_Space, 0, Qt::Key_Space, 0}));
    EXPECT_NE(library->crawlWindow(), nullptr);
}

TEST(Shape, BandsFollowTheCoveredPixels)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    // Columns 1 and 2 merge into one rectangle two pixels wide. Pixel (5, 3) has alpha 100: the
    // default threshold leaves it out and a threshold of 50 takes it in.
    image.fill(Qt::transparent);
    for (int y = 0; y < 3; ++y) {
        image.setPixelColor(1, y, Qt::white);
        image.setPixelColor(2, y, Qt::white);
        image.setPixelColor(4, y, Qt::white);
    }
    image.setPixelColor(5, 3, QColor(255, 255, 255, 100));
    EXPECT_EQ(vestra::opaqueShape(image), QRegion(1, 0, 2, 3) + QRegion(4, 0, 1, 3));
    EXPECT_EQ(vestra::opaqueShape(image, 50), QRegion(1, 0, 2, 3) + QRegion(4, 0, 1, 3) + QRegion(5, 3, 1, 1));

    QImage keyed(3, 2, QImage::Format_RGB32);
    // Blue fills every pixel but (2, 0), bottom-left included, so keying out that colour leaves
    // only the red pixel.
    keyed.fill(Qt::blue);
    keyed.setPixelColor(2, 0, Qt::red);
    EXPECT_EQ(vestra::shapeWithout(keyed, vestra::transparentColourOf(keyed)), QRegion(2, 0, 1, 1));
}
