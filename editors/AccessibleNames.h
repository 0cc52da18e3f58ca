#pragma once

class QWidget;

// Gives every control of a window that shows no caption of its own (grids,
// lists, tab bars, pickers, sliders, panels) its design name as accessible
// name, so screen readers and automation find it. Buttons and labels are
// named by their captions, and edit fields by the label that names them
// (its buddy).
void NameUncaptionedControls(QWidget *window);
