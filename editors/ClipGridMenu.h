#pragma once

#include <functional>

class QAbstractItemView;
class QPoint;
class QTabBar;

// Pops the main window's clip menu over a clip grid at a point of the screen;
// its commands then work on that grid's window and on the type tabs that filter it.
using ClipGridMenu = std::function<void(QAbstractItemView *grid, QTabBar *types, const QPoint &globalPos)>;
