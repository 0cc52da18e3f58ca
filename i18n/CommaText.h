#pragma once

#include <QStringList>

// A list of items as one comma-separated text, the form the language files
// keep item lists in: items holding a comma, a double quote or spaces at
// either end are written in double quotes, with inner quotes doubled.
QString JoinCommaText(const QStringList &items);

// Reads the same form back. Spaces around unquoted items are dropped; spaces
// inside them belong to the item.
QStringList SplitCommaText(const QString &text);

// A value as the profile layer reads it: a value that starts and ends with a
// quote loses that pair, which cuts the first and last item of a list whose
// items are all quoted; such a value is read with the pair put back.
QStringList SplitProfileCommaText(const QString &value);
