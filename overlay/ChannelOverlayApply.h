#pragma once

#include <QString>

class CardOverlay;
class ChannelCommands;
struct TPlayerProperty;

enum class AdPictureOutcome {
    NotShown,   // switched off or no file named: the card shows no picture
    Shown,      // the picture is on the card
    Refused,    // the named file is missing or not a picture: the card keeps what it showed
};

// Hands a channel's overlay settings, already in its record, to its card: the
// text height, the advertisement picture and the logo. The running channels
// (given when they run) are then told, and restart the crawl of the HD output.
AdPictureOutcome ApplyChannelOverlay(TPlayerProperty &record, int channel, CardOverlay &card, ChannelCommands *playout);

// True when the file exists and reads as a picture.
bool IsPictureFile(const QString &path);
