/*
 * Holds the overlay and crawl windows, the crawl engine and the settings the exported calls set,
 * and turns each call into changes on them. InitOSDRm comes first: it resets state, creates the
 * windows the host asks for, starts the crawl thread and applies the config file; FreeOSDRm ends
 * the thread before deleting the windows. Text and picture items are buffered until
 * UpdateBufferRmOSDRm draws them, their y moved below the crawl band. The crawl thread reports
 * view changes through crawlViewChanged, which queues showCrawlView onto the interface thread.
 */
#include "Library.h"

#include "OverlayForm.h"
#include "ScrollForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace vestra {

namespace {

// Caps the step interval at one hour; a larger speed × 10 is clamped to it.
constexpr qint64 kLongestStepMs = 3'600'000;

QImage readPicture(const QString &fileName)
{
    // Empty names and paths that are not regular files give a null image, which every caller
    // treats as no picture.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return {};
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, such as EXIF rotation, so the picture is drawn
    // upright.
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

Library::Library(Options options)
    : options_(std::move(options)),
      context_(std::make_unique<QObject>()),
      crawl_([this] { crawlViewChanged(); })
{
    resetState();
}

Library::~Library()
{
    // Ends the crawl thread and deletes the windows before the members go.
    FreeOSDRm();
}

void Library::resetState()
{
    host_ = 0;
    output_ = 0;
    crawlText_.clear();
    topDistance_ = 5;
    crawlFontName_ = QStringLiteral("黑体");
    crawlFontSize_ = 28;
    crawlColour_ = 0xFFFFFF;
    visible_ = true;
    fullScreen_ = false;
    textItems_.clear();
    imageItems_.clear();
    // Replacing the whole state clears hasWindow and sets remainingPasses back to -1, so a running
    // thread's steps change nothing until a window is set again.
    crawl_.change([](CrawlState &s) { s = CrawlState{}; });
}

QFont Library::crawlFont() const
{
    return overlayFont(crawlFontName_, crawlFontSize_);
}

QColor Library::crawlColour() const
{
    return colourFromBgr(crawlColour_);
}

int Library::InitOSDRm(WId host, bool createCrawl, bool createOverlay)
{
    // A second InitOSDRm frees the earlier windows and thread first.
    if (crawlWindow_ || overlayWindow_)
        FreeOSDRm();
    resetState();
    host_ = host;
    // Without a QApplication no window can be made, so only the host handle is kept and 0 is still
    // returned.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    if (!applicationWatched_) {
        // Connected once per Library, however often InitOSDRm runs.
        applicationWatched_ = true;
        // A host that ends without FreeOSDRm: the thread must not outlive the application.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, context_.get(), [this] { forgetWindows(); });
    }
    if (createOverlay) {
        overlayWindow_ = new Tosd3Form;
        overlayWindow_->setHostWindow(host);
    }
    if (createCrawl) {
        crawlWindow_ = new TScrollFormOSD1;
        crawlWindow_->setHostWindow(host);
        // The label starts empty but with the default font, so it has a height before any text
        // arrives.
        crawlWindow_->label().set(QString(), crawlFont(), crawlColour());
        crawl_.change([](CrawlState &s) { s.hasWindow = true; });
        if (options_.runCrawlThread)
            crawl_.startThread();
    }
    // Settings are read with the current top distance as default, written back, then applied; the
    // font goes through SetScrollFontPropertyRm, which is refused when no crawl window was made.
    if (!options_.configPath.isEmpty()) {
        CrawlSettings defaults;
        defaults.topDistance = topDistance_;
        const CrawlSettings settings = ReadCrawlSettings(options_.configPath, defaults);
        WriteCrawlSettings(options_.configPath, settings);
        topDistance_ = settings.topDistance;
        SetScrollFontPropertyRm(1, settings.fontName, settings.fontSize, settings.fontColour);
    }
    return 0;
}

int Library::FreeOSDRm()
{
    try {
        // The thread ends first so it cannot step or report a view while the windows are deleted.
        crawl_.endThread();
        destroyWindows();
    } catch (...) {
    }
    resetState();
    return 0;
}

void Library::destroyWindows()
{
    crawl_.change([](CrawlState &s) { s.hasWindow = false; });
    // Deleting a null pointer does nothing, so a window that was never made is fine here.
    delete crawlWindow_.data();
    delete overlayWindow_.data();
}

void Library::forgetWindows()
{
    // Run when the application object is destroyed: the thread is ended and the window pointers
    // cleared without deleting the windows.
    crawl_.endThread();
    crawl_.change([](CrawlState &s) { s.hasWindow = false; });
    crawlWindow_.clear();
    overlayWindow_.clear();
}

void Library::SetHandleOSDRm(WId output)
{
    // The output handle is only taken while some window exists; the kept crawl text is cleared
    // either way.
    if (crawlWindow_ || overlayWindow_)
        output_ = output;
    crawlText_.clear();
}

void Library::SetScrollBackColor(std::uint32_t colour)
{
    for (OverlayWindow *window : {static_cast<OverlayWindow *>(crawlWindow_.data()),
                                  static_cast<OverlayWindow *>(overlayWindow_.data())}) {
        if (window)
            window->setBackgroundColour(colourFromBgr(colour));
    }
}

int Library::SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour)
{
    // Only crawl 1 exists; any other number, or no crawl window, gives -1.
    if (crawl != 1 || !crawlWindow_)
        return -1;
    crawlFontName_ = fontName;
    crawlFontSize_ = size;
    // Only the low 24 bits are kept: 0x12345678 becomes 0x345678.
    crawlColour_ = colour & 0xFFFFFF;
    applyCrawlFont();
    return 1;
}

// The label takes the font with its kept text, and its height from the font;
// it stays empty until the crawl thread restores the text.
void Library::applyCrawlFont()
{
    CrawlLine &label = crawlWindow_->label();
    label.set(label.text(), crawlFont(), crawlColour());
    crawl_.change([&](CrawlState &s) {
        s.labelWidth = label.width();
        s.labelHeight = label.height();
        s.labelShown = false;
    });
    showCrawlView();
}

int Library::SetScrollTextTopDistance(int distance)
{
    topDistance_ = distance;
    return 0;
}

int Library::shift() const
{
    // With the full-screen flag on, the next update stops the crawl: nothing
    // placed now has a crawl to keep clear of, and the stop picture must
    // cover the output from its top edge.
    if (topDistance_ >= kShiftBelowDistance || !crawlWindow_ || fullScreen_)
        return 0;
    return crawl_.state().windowHeight;
}

QRect Library::outputRect() const
{
    // The handle is looked up as a widget of this process; an unknown or zero handle gives an
    // empty rectangle, so the crawl band then has width 0.
    const QWidget *output = output_ ? QWidget::find(output_) : nullptr;
    if (!output)
        return {};
    return QRect(output->mapToGlobal(QPoint(0, 0)), output->size());
}

int Library::SetScrollTextOSDRm(int crawl, const QString *text, int passes, int speed)
{
    if (crawl != 1 || !crawlWindow_)
        return -1;
    if (!text) {
        startCrawl(-1);
        return 1;
    }
    crawlText_ = *text;
    // Speed counts in tens of milliseconds: speed 3 steps every 30 ms, and 0 or less keeps the
    // previous interval. Worked in 64 bits so a large speed cannot overflow before the cap.
    const qint64 interval = qint64(speed) * 10;
    if (interval > 0)
        crawl_.change([&](CrawlState &s) { s.intervalMs = int(std::min(interval, kLongestStepMs)); });
    startCrawl(passes);
    return 1;
}

void Library::startCrawl(int passes)
{
    // Passes at or below kEndThread only set the count, which ends the crawl thread; the label and
    // window stay as they are.
    if (passes <= CrawlState::kEndThread) {
        crawl_.change([&](CrawlState &s) { s.remainingPasses = passes; });
        return;
    }
    QRect band = outputRect();
    // The band sits topDistance pixels below the output's top edge and spans its width.
    band.translate(0, topDistance_);
    CrawlLine &label = crawlWindow_->label();
    label.set(crawlText_, crawlFont(), crawlColour());
    crawl_.change([&](CrawlState &s) {
        s.labelWidth = label.width();
        s.labelHeight = label.height();
        // The new label size goes in before crawlStart, in the same locked change, so the next
        // step never sees the new position with the old size.
        crawlStart(s, passes, band.width());
    });
    crawlWindow_->setOrigin(band.topLeft(), band.width());
    showCrawlView();
    crawlWindow_->raiseWithoutFocus();
}

// Crawl thread.
void Library::crawlViewChanged()
{
    // While an update is queued, further changes queue nothing more: the queued call reads the
    // latest state when it runs.
    if (crawlViewPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            // Interface thread.
            crawlViewPending_ = false;
            showCrawlView();
        },
        Qt::QueuedConnection);
}

void Library::showCrawlView()
{
    if (crawlWindow_)
        crawlWindow_->showView(viewOf(crawl_.state()));
}

int Library::GetisScrollOSDRm(int crawl) const
{
    if (crawl != 1 || !crawlWindow_)
        return 0;
    // -1 while passes remain, 0 otherwise.
    return crawl_.state().remainingPasses > 0 ? -1 : 0;
}

int Library::AddOsdTextItemsRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                    std::uint32_t colour, int extra)
{
    if (!overlayWindow_)
        return -1;
    // A full buffer gives 0 rather than -1, which means no overlay window.
    if (textItems_.size() >= kMaxTextItems)
        return 0;
    // y is shifted when the item is added, using the crawl height at that moment.
    textItems_.push_back({x, y + shift(), size, extra, colour, text, fontName});
    return 1;
}

int Library::AddOsdImageItemsRmOSDRmEx(int x, int y, int width, int height, const QString &fileName)
{
    if (!overlayWindow_)
        return -1;
    if (imageItems_.size() >= kMaxImageItems)
        return 0;
    imageItems_.push_back({x, y + shift(), width, height, 0, fileName});
    return 1;
}

int Library::ClearBufferRmOSDRm()
{
    if (!overlayWindow_)
        return -1;
    // Only the slots in use are emptied and hidden.
    for (std::size_t i = 0; i < textItems_.size(); ++i) {
        OverlayElement &label = overlayWindow_->labels[i];
        label.setText(label.pos(), QString(), QFont(), Qt::white);
        label.setVisible(false);
    }
    for (std::size_t i = 0; i < imageItems_.size(); ++i)
        overlayWindow_->pictures[i].setVisible(false);
    textItems_.clear();
    imageItems_.clear();
    overlayWindow_->refresh();
    return 1;
}

int Library::UpdateBufferRmOSDRm()
{
    if (!overlayWindow_)
        return -1;
    if (!visible_) {
        // While hidden, the overlay keeps its top-left and width but gets height 0, and -1 is
        // returned.
        const QRect at = overlayWindow_->placement();
        overlayWindow_->placeAt(QRect(at.topLeft(), QSize(at.width(), 0)));
        return -1;
    }
    const QRect output = outputRect();
    overlayWindow_->placeAt(output);
    if (fullScreen_ && crawlWindow_) {
        // Full screen stops the crawl: no passes remain and the crawl window collapses.
        crawl_.change([](CrawlState &s) {
            s.remainingPasses = 0;
            s.windowHeight = 0;
        });
        showCrawlView();
    }
    for (std::size_t i = 0; i < imageItems_.size(); ++i) {
        const TOSDImageItems &item = imageItems_[i];
        const QImage picture = readPicture(item.fileName);
        if (picture.isNull())
            continue;
        // A zero width or height means the picture's own, clipped to the output: a 1920-wide
        // picture on a 1280-wide output is drawn 1280 wide.
        const QSize size(item.width != 0 ? item.width : std::min(picture.width(), output.width()),
                         item.height != 0 ? item.height : std::min(picture.height(), output.height()));
        overlayWindow_->pictures[i].setPicture(QPoint(item.x, item.y), picture, size);
        overlayWindow_->pictures[i].setVisible(true);
    }
    for (std::size_t i = 0; i < textItems_.size(); ++i) {
        const TOSDTextItems &item = textItems_[i];
        overlayWindow_->labels[i].setText(QPoint(item.x, item.y), item.text, overlayFont(item.fontName, item.fontSize),
                                          colourFromBgr(item.colour));
        overlayWindow_->labels[i].setVisible(true);
    }
    overlayWindow_->refresh();
    return 1;
}

int Library::updateFixedText(bool clock, int x, int y, int size, const QString &text, const QString &fontName,
                             std::uint32_t colour)
{
    if (!overlayWindow_)
        return -1;
    // The host sends both texts on every schedule tick; only a change is drawn.
    OverlayElement &label = clock ? overlayWindow_->clockLabel : overlayWindow_->cornerLabel;
    const QSize window = overlayWindow_->placement().size();
    // The area drawn before is joined to the area after, so old text is erased when the label
    // moves or shrinks.
    const QRect before = label.drawnRect(window);
    const bool changed = label.setText(QPoint(x, y + shift()), text, overlayFont(fontName, size), colourFromBgr(colour));
    // Unchanged and already visible: nothing is redrawn.
    if (!changed && label.isVisible())
        return 0;
    label.setVisible(true);
    overlayWindow_->refreshArea(before | label.drawnRect(window));
    return 0;
}

int Library::UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                               std::uint32_t colour)
{
    return updateFixedText(true, x, y, size, text, fontName, colour);
}

int Library::UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                                 std::uint32_t colour)
{
    return updateFixedText(false, x, y, size, text, fontName, colour);
}

int Library::LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &fileName)
{
    if (!overlayWindow_)
        return -1;
    const QImage picture = readPicture(fileName);
    OverlayElement &logo = overlayWindow_->logo;
    // A missing or unreadable file hides the logo; the result is 0 either way.
    if (picture.isNull()) {
        logo.setVisible(false);
    } else {
        logo.setPicture(QPoint(x, y + shift()), picture, QSize(width, height));
        logo.setVisible(true);
    }
    overlayWindow_->refresh();
    return 0;
}

void Library::SetFormVisibleOSDRm(bool visible)
{
    visible_ = visible;
    crawl_.change([&](CrawlState &s) {
        s.visible = visible;
        // Showing sets the window to the label height plus 10, the height crawlStep keeps; hiding
        // collapses it to 0.
        s.windowHeight = visible ? s.labelHeight + 10 : 0;
    });
    showCrawlView();
    if (!visible && overlayWindow_) {
        const QRect at = overlayWindow_->placement();
        overlayWindow_->placeAt(QRect(at.topLeft(), QSize(at.width(), 0)));
    }
}

void Library::SetFullScreenOSDRm(bool fullScreen)
{
    // The flag is only kept while an overlay window exists.
    if (overlayWindow_)
        fullScreen_ = fullScreen;
}

}  // namespace vestra
