#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

// One text a control carries, named by the end of its language-file key:
// ".Caption", ".Hint", ".Columns[2].Caption", ".Items.CommaText", ...
struct ControlText {
    QString key;
    QString text;
    bool written = true;  // the generator writes it; hints only when the control shows one
};

// Every text of the control, by its kind. The kinds and their keys are listed
// in ControlTexts.cpp; objects of other kinds carry no texts.
QList<ControlText> ReadControlTexts(const QObject *control);

// Sets the text a key names. A key the control's kind does not carry, or a
// column or panel it does not have, changes nothing.
void WriteControlText(QObject *control, const QString &key, const QString &text);

// Gives every control under `to` the texts of its counterpart under `from`,
// for trees built alike (a cloned page and its template). Trees whose
// controls differ in number or kind are left as they are.
void CopyControlTexts(QWidget *from, QWidget *to);
