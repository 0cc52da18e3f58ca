#pragma once

class CardOverlay;
class ChannelCommands;
class OverlayLibrary;
struct Station;

// After the station's parameters changed: every playing channel takes its
// logo again, on the output's overlays (when they run) and on its card, and
// the channels are told, so each redraws its overlay at the next tick.
void ReapplyLogos(const Station &station, OverlayLibrary *overlay, CardOverlay &card, ChannelCommands &channels);
