#pragma once

#include <QSize>
#include <QtGlobal>

// The client size of a window on the X display; empty when it cannot be read.
QSize WindowClientSize(quintptr window);
