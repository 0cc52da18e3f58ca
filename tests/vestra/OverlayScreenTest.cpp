// On a real display with two monitors: the overlays lie over an output window
// on the second monitor and let its picture through wherever they draw nothing.
#include "LoadedVestra.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Every "the video shows through" check compares against this colour, so any spot the overlays
// leave undrawn must read as this green within the tolerance.
const QColor kVideo(0, 120, 0);

// Alpha is ignored. Example with the default tolerance 24: (0,120,0) against (10,140,5) differs by
// 10, 20 and 5, so it counts as near.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The output window's own picture: plain green, as a playing clip would fill it.
class VideoWindow : public QWidget {
public:
    // Frameless, so the window's picture fills the monitor geometry exactly, with no decoration
    // shifting it.
    VideoWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kVideo); }
};

class OverlayScreen : public ::testing::Test {
protected:
    // The folder is declared before vestra, so it is destroyed after it; the library is loaded
    // from dir.path().
    QTemporaryDir dir;
    LoadedVestra vestra;
    QWidget host;
    VideoWindow output;
    QRect monitor;

    void SetUp() override
    {
        // The test skips before any window is shown or any library is loaded, so a headless or
        // one-monitor run creates nothing.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs a display with two monitors (scripts/test.sh provides one)";
        monitor = QGuiApplication::screens().at(1)->geometry();
        output.setGeometry(monitor);
        output.show();
        // The output window is shown first. The library is then told the host's handle in
        // InitOSDRm and the output's handle in SetHandleOSDRm, and 300 ms lets the windows appear
        // before any test draws.
        ASSERT_TRUE(vestra.load(dir.path()));
        vestra.InitOSDRm(handleOf(host), 0, 1, 1);
        vestra.SetHandleOSDRm(handleOf(output));
        settle(300);
    }

    static void settle(int ms)
    {
        // The predicate never turns true, so waitFor always uses up the full ms.
        waitFor([] { return false; }, ms);
    }

    // The second monitor as the X server shows it.
    QImage shot()
    {
        // Window id 0 grabs the screen rather than one window, so the shot holds what is composed
        // there, overlays and output together.
        const QImage image =
            QGuiApplication::primaryScreen()->grabWindow(0, monitor.x(), monitor.y(), monitor.width(), monitor.height()).toImage();
        // If VESTRA_SCREENSHOT_DIR is set, each shot is also saved there under the test's name.
        if (const QByteArray folder = qgetenv("VESTRA_SCREENSHOT_DIR"); !folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') +
                       QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        return image;
    }

    // Writes the image as BMP into the temporary folder and returns its path, for the library's
    // file-loading calls.
    QString bitmap(const char *name, const QImage &image)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        image.save(path, "BMP");
        return path;
    }
};

// Counts pixels of a colour inside a rectangle of the shot.
int count(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 24)
{
    int n = 0;
    // Clipped to the image, so an area reaching past the monitor only counts pixels inside it, and
    // an area fully outside counts 0.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += near(image.pixelColor(x, y), colour, tolerance);
    return n;
}

}  // namespace

TEST_F(OverlayScreen, TextsAndLogoLieOverTheVideoWhichShowsEverywhereElse)
{
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::black);  // the bottom-left pixel: left out
    // The logo is placed at (100,200) and stretched from 40 to 80 pixels, which is twice its size.
    // The red square at 10..29 therefore lands on 120..159 × 220..259, and the black frame around
    // it must show the video.
    QPainter(&logo).fillRect(10, 10, 20, 20, Qt::red);
    const QString logoFile = bitmap("logo.bmp", logo);

    // Windowed mode, unlike the stop-picture test, which sets 1 before loading a picture the size
    // of the monitor.
    vestra.SetFullScreenOSDRm(0);
    EXPECT_EQ(vestra.LoadLogoFileOSDRm(100, 200, 80, 80, QFile::encodeName(logoFile).constData()), 0);
    vestra.ClearBufferRmOSDRm();
    vestra.UpdateBufferRmOSDRm();
    vestra.UpdateTimeRmOSDRm(monitor.width() - 160, 300, 25, wide(QStringLiteral("12:34:56")), "WenQuanYi Micro Hei",
                             0xFFFFFFu, 0);
    vestra.UpdateCornerRmOSDRm(25, monitor.height() - 200, 20, wide(QStringLiteral("角标 Corner")),
                               "WenQuanYi Micro Hei", 0xFFFFFFu, 0);
    vestra.SetScrollTextOSDRm(1, wide(QStringLiteral("滚动字幕 CRAWL 滚动字幕 CRAWL")), 5, 1);
    QWidget *band = topLevelNamed("TScrollFormOSD1");
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(waitFor([&] { return band->isVisible(); }));
    // 1.5 s of movement, so the crawl's letters are inside the band when the shot is taken.
    settle(1500);  // well inside the band
    const QImage image = shot();
    ASSERT_EQ(image.size(), monitor.size());

    // The band's top is turned from desktop coordinates into monitor coordinates by subtracting
    // monitor.top(), and the rectangle spans the monitor's whole width.
    const QRect crawl(0, band->geometry().top() - monitor.top(), monitor.width(), band->height());
    EXPECT_GT(count(image, crawl, Qt::white), 200) << "the crawl's letters";
    EXPECT_GT(count(image, crawl, kVideo), crawl.width() * crawl.height() / 2) << "the video around and between them";

    EXPECT_TRUE(near(image.pixelColor(140, 240), Qt::red)) << "the logo's picture, stretched";
    // (105,205) maps back to about (2,2) in the logo, which is in the black frame; (95,240) lies
    // left of the logo's x of 100.
    EXPECT_TRUE(near(image.pixelColor(105, 205), kVideo)) << "its transparent frame";
    EXPECT_TRUE(near(image.pixelColor(95, 240), kVideo)) << "beside it";

    const QRect clock(monitor.width() - 160, 300, 160, 40);
    EXPECT_GT(count(image, clock, Qt::white), 50);
    EXPECT_GT(count(image, clock, kVideo), 50);
    const QRect corner(25, monitor.height() - 200, 200, 40);
    EXPECT_GT(count(image, corner, Qt::white), 50);
    EXPECT_GT(count(image, corner, kVideo), 50);
    // Every pixel of the 400×300 block at (600,500) must be video, because none of the overlays
    // reaches there.
    EXPECT_EQ(count(image, QRect(600, 500, 400, 300), kVideo), 400 * 300) << "nothing else is covered";
}

TEST_F(OverlayScreen, StopPictureCoversTheWholeMonitor)
{
    QImage stop(monitor.size(), QImage::Format_RGB32);
    stop.fill(QColor(30, 50, 110));
    QPainter(&stop).fillRect(QRect(QPoint(0, 0), monitor.size() / 2), QColor(200, 180, 40));
    // This one pixel gets an odd colour and is excluded from the comparison below.
    stop.setPixelColor(0, stop.height() - 1, QColor(1, 2, 3));
    const QString stopFile = bitmap("StopTV.bmp", stop);

    // 1000 passes keep the crawl running when the full-screen picture arrives, so the zero read
    // from GetisScrollOSDRm below is caused by the picture.
    vestra.SetScrollTextOSDRm(1, wide(QStringLiteral("crawl")), 1000, 1);
    settle(600);
    vestra.SetFullScreenOSDRm(1);
    vestra.LoadLogoFileOSDRm(0, 0, monitor.width(), monitor.height(), QFile::encodeName(stopFile).constData());
    vestra.ClearBufferRmOSDRm();
    vestra.UpdateBufferRmOSDRm();
    EXPECT_EQ(vestra.GetisScrollOSDRm(1), 0) << "the full-screen picture stops the crawl";
    settle(300);
    const QImage image = shot();
    ASSERT_EQ(image.size(), monitor.size());
    int mismatches = 0;
    // Every 7th pixel is sampled in both directions with tolerance 4. The excluded corner is only
    // sampled when height−1 is a multiple of 7; for example, with a height of 1080, 1079 leaves
    // remainder 1, so the corner is never reached.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            mismatches += !(x == 0 && y == image.height() - 1) && !near(image.pixelColor(x, y), stop.pixelColor(x, y), 4);
    EXPECT_EQ(mismatches, 0);
}
