#pragma once

#include <QString>

class QLabel;
class QWidget;
struct StreamState;

// The designed channel page "PanelDupMain": status bar, the manual/automatic
// page switch, the manual playlist with its buttons and transport, and the two
// schedule lists. Object names, captions, hints and columns are the design's;
// the main window looks the controls up by name and binds their handlers.
QWidget *BuildChannelPanel();

// Column widths for a screen exactly 1280 pixels wide.
void WidenChannelColumnsFor1280(QWidget *panel);

// What the channel page's stream line says of the channel's stream output;
// empty when the channel sends no stream. srt: the stream goes out over SRT.
QString StreamStateText(const StreamState &state, bool srt);
// Shows the state on the stream line ("LabelStream"), read by its text; hidden when there is nothing to say.
void ShowStreamState(QLabel *line, const StreamState &state, bool srt);
