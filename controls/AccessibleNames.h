#pragma once

class QObject;
class QWidget;

// Gives every control under root that has no accessible name one, so screen
// readers and automation find it: a control with a label beside it (the
// label's buddy) the label's text; a page of a page control its tab's
// caption; any other control without a caption of its own its design name.
// A group box is named after its title; buttons, check boxes and labels are
// read by their captions as they are at that moment, so they get no name here; a label that shows a
// value beside a caption (the caption's buddy) gets the caption as its
// description. Controls whose names read the same get the caption of their
// group box in front. Call once the window's texts are in place.
void NameControlsForAccessibility(QWidget *root);

// How a name is taken from the text beside the control.
enum class NameWording {
    AsShown,        // without accelerators
    WithoutColon,   // without accelerators and closing colons
};

// Names control after the text source shows (a label, button, group box or
// a page of a page control): now, and again at every RefreshAccessibleNames
// while nobody gave the control another name.
void NameAfterText(QWidget *control, QObject *source, NameWording wording = NameWording::AsShown);
// The same for the description.
void DescribeAfterText(QWidget *control, QObject *source);

// Gives the names and descriptions taken from texts the texts' wording of
// now, after the window's texts changed (its language was applied).
void RefreshAccessibleNames(QWidget *root);
