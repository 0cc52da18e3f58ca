#pragma once

class QWidget;

// Gives every control under root that has no accessible name one, so screen
// readers and automation find it: a button, check box or group its caption; a
// control with a label beside it (the label's buddy) the label's text; any
// other control its design name; the pages of a page control their tab's
// caption; a label its text. Call once the window's texts are in place.
void NameControlsForAccessibility(QWidget *root);
