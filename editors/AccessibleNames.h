#pragma once

class QWidget;

// Gives every field the text of the label beside it (its buddy) as its
// accessible name, without mnemonics and closing colons, for screen readers
// and GUI automation. Call after the window's texts are in place.
void NameFieldsByTheirLabels(QWidget *window);
