#pragma once

#include "editors/ClipGridMenu.h"
#include "editors/LoginPrompt.h"
#include "data/StreamSettings.h"
#include "player/StreamState.h"

#include <QList>
#include <QRect>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class CardOverlay;
class Clock;
class OperatorMessages;
class OverlayLibrary;
class PowerOffStarter;
class QWidget;
class RunRecord;
class SerialPort;
class StatusBoard;
class StatusService;
class StreamPainter;
class TDM;
struct ClipLibraryServices;
class TDSVodPlayer;
struct Station;

// Everything outside the main window that it works with. StationWiring
// builds it, for the program and for the tests, from the outside world given.
struct StationServices {
    Station *station = nullptr;
    const Clock *clock = nullptr;
    OperatorMessages *messages = nullptr;
    CardOverlay *cardOverlay = nullptr;
    OverlayLibrary *overlayLibrary = nullptr;   // the overlays over the HD output window
    SerialPort *playSignalPort1 = nullptr;      // channel 0
    SerialPort *playSignalPort2 = nullptr;      // channel 1
    QList<QRect> monitors;                      // monitor 0 is the operator's, monitor 1 the output
    std::function<void(const QUrl &)> openUrl;  // the desktop's web browser
    std::function<void()> keepDisplayAwake;
    PowerOffStarter *powerOff = nullptr;        // the planned power-off; none: the clock only shows the time
    TDM *dataModule = nullptr;                  // the clip library (possibly without a connection); may be null
    std::function<void(QWidget *parent)> openUserManagement;  // TUserForm
    std::function<void(QWidget *parent)> openClipLibrary;     // TManageForm
    ClipLibraryServices *clipLibrary = nullptr;  // the clip pane's grid and commands; no pane grid without it
    // TDesignForm on the active channel; clipMenu is the clip pane's menu for its grid (none without a pane).
    std::function<void(QWidget *parent, int channel, const ClipGridMenu &clipMenu)> openScheduleDesigner;
    std::function<bool(QWidget *parent)> openParameters;      // TParamsForm; true when confirmed
    // TOsdSetForm over the channels; channel is the page shown first, hdOutput whether the
    // HD output window exists, driverStates each channel's output device state (-1 absent).
    std::function<void(QWidget *parent, int channel, bool hdOutput, const std::vector<int> &driverStates)>
        openOverlaySettings;
    std::function<void(QWidget *parent, int channel)> openOverlaySchedule;  // TDesignOsdForm
    std::function<std::unique_ptr<TDSVodPlayer>(int channel)> makePlayer;  // for each channel, again for a stuck one; none when empty
    RunRecord *runRecord = nullptr;             // the run's record; none: nothing is resumed after a crash
    StatusBoard *statusBoard = nullptr;         // where the on-air watch publishes the status; none: not published
    StatusService *statusService = nullptr;     // the status server, started before the window; none: no server
    // The overlay calls of channel 0 when no monitor shows it: its stream's graphics alone take them.
    OverlayLibrary *streamOnlyOverlay = nullptr;
    // Channel k's stream output as it stands, asked each second for the channel page's
    // stream line, on the interface thread: it must answer from what it holds, never wait on
    // the stream. None: no line (a channel whose settings the start refused still says why).
    std::function<StreamState(int channel)> streamState;
    // After the parameters dialog was confirmed, once for each channel whose stream settings
    // changed: the channel's stream is rebuilt with them. None: they take effect at the next start.
    std::function<void(int channel, const StreamSettings &settings)> applyStreamSettings;
};
