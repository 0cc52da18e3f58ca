#pragma once

class CardOverlay;
class OverlayLibrary;
struct Station;

// After the station's parameters changed: every playing channel takes its
// logo again, on the output's overlays (when they run) and on its card, and
// redraws its overlay at the next tick.
void ReapplyLogos(Station &station, OverlayLibrary *overlay, CardOverlay &card);
