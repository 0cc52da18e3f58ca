#pragma once

#include <QString>

// A line in the system journal under the program's name: warnings for faults
// the operator should hear of, notices for their end.
void JournalWarning(const QString &text);
void JournalNotice(const QString &text);
