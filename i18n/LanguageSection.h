#pragma once

#include <QString>

class QWidget;

// A window's section of a language file is named after the window's object
// name and holds "caption", "Hint" and a key for every text of every named
// control, in the window's component order: the control's name, then the
// text's key (ControlTexts.h). A control inside an embedded frame is named
// "<frame name>.<control name>".

// Marks a widget as an embedded frame: a part built once and placed in several windows.
void MarkEmbeddedFrame(QWidget *frame);

// The window's section name: its object name, or its class name when it has none.
QString LanguageSectionName(const QWidget *window);

// Appends the window's section, with its current texts, to the language file
// (made when missing) unless the file already has it. False when nothing was
// written: the section was there, or the file is read-only or cannot be written.
bool GenerateLanguageSection(QWidget *window, const QString &languageFile);

// Replaces the window's texts with the values of its section that are not
// blank; keys that name nothing of the window are ignored.
void ApplyLanguageSection(QWidget *window, const QString &languageFile);
