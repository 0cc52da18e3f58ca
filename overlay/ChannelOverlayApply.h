#pragma once

#include <QString>

class CardOverlay;
class OverlayLibrary;
struct TPlayerProperty;

enum class AdPictureOutcome {
    NotShown,   // switched off or no file named: the card shows no picture
    Shown,      // the picture is on the card
    Refused,    // the named file is missing or not a picture: the card keeps what it showed
};

// Hands a channel's overlay settings, already in its record, to the running
// output: the text height, the advertisement picture and the logo on the
// channel's card; the crawl's font, distance and text on the HD output (given
// only when it exists, and then for channel 0, the only channel in that mode).
// The crawl restarts with 100 passes; the record then says that text is on the
// crawl, so the next tick hands over the text it should show if that differs.
// An empty crawl text, or a stopped channel, leaves the crawl stopped and hidden.
AdPictureOutcome ApplyChannelOverlay(TPlayerProperty &record, int channel, CardOverlay &card, OverlayLibrary *hdOutput);

// True when the file exists and reads as a picture.
bool IsPictureFile(const QString &path);
