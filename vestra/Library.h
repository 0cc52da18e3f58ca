#pragma once

#include "CrawlEngine.h"
#include "OverlayForm.h"
#include "ScrollForm.h"
#include "Settings.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vestra {

// A free text of the overlay window, in the order the host hands it over.
struct TOSDTextItems {
    int x = 0;
    int y = 0;        // after the shift below a crawl near the top
    int fontSize = 0;
    int extra = 0;    // kept, not drawn
    std::uint32_t colour = 0;
    QString text;
    QString fontName;
};

// A free picture of the overlay window.
struct TOSDImageItems {
    int x = 0;
    int y = 0;        // after the shift
    int width = 0;    // 0: the picture's own width, at most the window's
    int height = 0;   // 0: the picture's own height, at most the window's
    int flag = 0;
    QString fileName;
};

// The library-wide state behind the exports, one per process, and the
// exports' work with the results they return. Everything but the crawl
// thread runs on the host's interface thread.
class Library {
public:
    static constexpr int kMaxTextItems = 10;
    static constexpr int kMaxImageItems = 2;
    static constexpr int kShiftBelowDistance = 50;

    struct Options {
        QString configPath;        // empty: no configuration file
        bool runCrawlThread = true;  // off: the crawl is stepped by hand (tests)
    };

    explicit Library(Options options);
    ~Library();

    int InitOSDRm(WId host, bool createCrawl, bool createOverlay);
    int FreeOSDRm();
    void SetHandleOSDRm(WId output);
    void SetScrollBackColor(std::uint32_t colour);
    int SetScrollFontPropertyRm(int crawl, const QString &fontName, int size, std::uint32_t colour);
    int SetScrollTextTopDistance(int distance);
    // A null text stops and hides the crawl.
    int SetScrollTextOSDRm(int crawl, const QString *text, int passes, int speed);
    int GetisScrollOSDRm(int crawl) const;
    int AddOsdTextItemsRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                               std::uint32_t colour, int extra);
    int AddOsdImageItemsRmOSDRmEx(int x, int y, int width, int height, const QString &fileName);
    int ClearBufferRmOSDRm();
    int UpdateBufferRmOSDRm();
    int UpdateTimeRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName, std::uint32_t colour);
    int UpdateCornerRmOSDRm(int x, int y, int size, const QString &text, const QString &fontName,
                            std::uint32_t colour);
    int LoadLogoFileOSDRm(int x, int y, int width, int height, const QString &fileName);
    void SetFormVisibleOSDRm(bool visible);
    void SetFullScreenOSDRm(bool fullScreen);

    // For tests and the benchmark.
    CrawlEngine &crawl() { return crawl_; }
    TScrollFormOSD1 *crawlWindow() const { return crawlWindow_; }
    Tosd3Form *overlayWindow() const { return overlayWindow_; }
    const std::vector<TOSDTextItems> &textItems() const { return textItems_; }
    const std::vector<TOSDImageItems> &imageItems() const { return imageItems_; }
    int topDistance() const { return topDistance_; }
    QFont crawlFont() const;
    QColor crawlColour() const;
    // Brings the crawl window up to date with the crawl state now.
    void showCrawlView();

private:
    void resetState();
    void destroyWindows();
    void forgetWindows();
    void applyCrawlFont();
    int shift() const;
    QRect outputRect() const;
    void startCrawl(int passes);
    void crawlViewChanged();
    int updateFixedText(bool clock, int x, int y, int size, const QString &text, const QString &fontName,
                        std::uint32_t colour);

    Options options_;
    // Receives the crawl thread's wake-ups on the interface thread; made first, gone last.
    std::unique_ptr<QObject> context_;
    std::atomic<bool> crawlViewPending_ = false;
    bool applicationWatched_ = false;
    CrawlEngine crawl_;

    WId host_ = 0;
    WId output_ = 0;
    QPointer<TScrollFormOSD1> crawlWindow_;
    QPointer<Tosd3Form> overlayWindow_;
    QString crawlText_;
    int topDistance_ = 5;
    // The crawl font, made when it is used: a font needs the host's application.
    QString crawlFontName_;
    int crawlFontSize_ = 28;
    std::uint32_t crawlColour_ = 0xFFFFFF;
    bool visible_ = true;
    bool fullScreen_ = false;
    std::vector<TOSDTextItems> textItems_;
    std::vector<TOSDImageItems> imageItems_;
};

}  // namespace vestra
