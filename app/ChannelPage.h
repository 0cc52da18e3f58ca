#pragma once

class QWidget;

// The designed channel page "PanelDupMain": status bar, the manual/automatic
// page switch, the manual playlist with its buttons and transport, and the two
// schedule lists. Object names, captions, hints and columns are the design's;
// the main window looks the controls up by name and binds their handlers.
QWidget *BuildChannelPanel();

// Column widths for a screen exactly 1280 pixels wide.
void WidenChannelColumnsFor1280(QWidget *panel);
