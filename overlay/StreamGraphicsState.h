#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

// A picture of a channel's graphics, in its layer's reference pixels.
struct GraphicsPicture {
    QImage image;         // as read from its file
    QRect place;          // where it lies, stretched to that size
    bool keyed = false;   // the colour of its bottom-left pixel is left out
};

// The clock or the corner caption of the HD output; an empty text draws nothing.
struct GraphicsText {
    QPoint pos;
    QString text;
    QString fontName;
    int size = 0;               // points
    std::uint32_t colour = 0;   // 0x00BBGGRR

    bool operator==(const GraphicsText &) const = default;
};

// The crawl's font and where its band lies, as they stand at a change.
struct CrawlLook {
    QString fontName;
    int fontSize = 0;
    std::uint32_t colour = 0;
    int topDistance = 0;   // the band's top below the output's top edge, taken at each start
    bool visible = true;   // the host's visible flag

    bool operator==(const CrawlLook &) const = default;
};

// One change to the crawl, in the order the host made them. Whoever draws the
// crawl plays them at its next picture, so the crawl's progress follows the
// pictures drawn rather than the time the change was made.
struct CrawlChange {
    enum class Kind {
        Reset,     // the crawl window was made or freed: nothing runs
        Start,     // a crawl of `passes` over `text` starts from beyond the right edge
        Stop,      // an update with the full-screen flag on: no passes left, band collapsed
        Font,      // the running crawl takes the look's font
        Visible,   // the visible flag changed
    };
    std::uint64_t seq = 0;
    Kind kind = Kind::Reset;
    CrawlLook look;
    QString text;          // Start
    int passes = 0;        // Start
    int intervalMs = 10;   // Start: one output-window pixel per interval
};

// Everything a channel's stream shows of the station's graphics, as it
// stands after the host's latest call. Two layers, each in its own reference
// size: the HD output's overlays (logo or stop picture, clock, corner
// caption, crawl) and the card's (its pictures and its logo).
struct StreamGraphicsState {
    // The HD output's overlays; none before the overlay library started.
    QSize hdReference;             // the output window; empty: the stream's own size
    bool hdOverlayWindow = false;  // logo, clock and corner caption exist
    bool hdCrawlWindow = false;    // the crawl exists
    bool hdShown = false;          // laid over the output by an update, and visible
    bool logoShown = false;
    GraphicsPicture logo;          // also the stop picture over the whole output
    GraphicsText clock;
    GraphicsText corner;
    std::vector<CrawlChange> crawlChanges;   // the latest few, oldest first

    // The card's pictures: the advertisement picture and the overlay schedule's pictures.
    QSize cardReference;
    std::vector<GraphicsPicture> cardPictures;
    bool cardLogoShown = true;
    GraphicsPicture cardLogo;      // null image: no logo loaded
};
