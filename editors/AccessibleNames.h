#pragma once

#include "controls/AccessibleNames.h"  // NameControlsForAccessibility, NameAfterText

class QWidget;

// Gives every field the text of the label beside it (its buddy) as its
// accessible name, without mnemonics and closing colons, for screen readers
// and GUI automation; a label that shows a value gets the caption as its
// description and keeps its text as its name. The names follow the labels
// at every RefreshAccessibleNames.
void NameFieldsByTheirLabels(QWidget *window);

// Gives every control of a window that shows no caption of its own (grids,
// lists, tab bars, pickers, sliders, panels) its design name as accessible
// name, then names the fields that a label names (its buddy) by that label.
// Buttons and labels are read by their captions.
void NameUncaptionedControls(QWidget *window);
