#pragma once

class QWidget;

// Gives every control of the window that has no accessible name one, for
// screen readers and desktop automation: its caption, else the text of the
// label that names it, else its design name. Call once the window's texts
// are final (after the language file was applied).
void NameControlsForAccessibility(QWidget *window);
