#pragma once

#include "editors/ClipGridMenu.h"

#include <functional>

class Clock;
class OperatorMessages;
class QDialog;
class QWidget;
class TDM;
struct Station;

// How the station opens the program schedule designer: over the main window,
// on the library and with the message boxes given here, and with the main
// window's clip menu on its grid. The program and its tests use this one;
// runDialog, when given, runs the designer's dialogs instead of the operator.
using ScheduleDesignerOpener = std::function<void(QWidget *mainWindow, int channel, const ClipGridMenu &clipMenu)>;
ScheduleDesignerOpener StationScheduleDesigner(Station &station, const Clock &clock, TDM &dataModule,
                                               OperatorMessages &messages,
                                               std::function<int(QDialog *)> runDialog = {});
