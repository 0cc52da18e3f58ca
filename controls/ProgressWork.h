#pragma once

#include "platform/LongWork.h"

#include <QString>

class QWidget;

// Runs the work on a thread of its own while a progress dialog, modal over
// parent, says what is happening and how far it is; the interface thread
// keeps handling its timers, painting and the other windows meanwhile.
// Returns on the interface thread once the work is done.
void RunWithProgress(QWidget *parent, const QString &title, const QString &label, const LongWork &work);
