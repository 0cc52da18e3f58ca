#pragma once

#include "app/StationServices.h"
#include "data/StreamSettings.h"
#include "editors/ClipLibraryServices.h"
#include "editors/LoginPrompt.h"
#include "loudness/LoudnessSurvey.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QDialog;
class StationGraphics;
class StationLoudness;
class StationStreams;
class StreamPainter;
class StatusBoard;
class TR6400Form;

// What the station works with that is not its own code: the machine, the
// desktop, the devices and the libraries it binds. The program passes the real
// ones; tests pass fakes and get the rest of the station exactly as it runs.
struct StationOutside {
    Station *station = nullptr;
    const Clock *clock = nullptr;
    OperatorMessages *messages = nullptr;
    CardOverlay *cardOverlay = nullptr;
    OverlayLibrary *overlayLibrary = nullptr;   // the overlays over the HD output window
    SerialPort *playSignalPort1 = nullptr;      // channel 0
    SerialPort *playSignalPort2 = nullptr;      // channel 1
    std::function<QString(const QString &portName)> portDevice;  // the device file behind a port name
    QList<QRect> monitors;                      // monitor 0 is the operator's, monitor 1 the output
    std::function<void(const QUrl &)> openUrl;  // the desktop's web browser
    std::function<void()> keepDisplayAwake;
    std::function<bool(int action)> startupShortcut;  // the desktop session's automatic start (see StartupShortcut)
    PowerOffStarter *powerOff = nullptr;        // none: the clock only shows the time
    TDM *dataModule = nullptr;                  // the clip library; none: no library windows and no clip pane
    // The desktop's open dialog for media files; none: the station's own (ChooseMediaFiles).
    std::function<QStringList(QWidget *parent, bool multiple, const QString &filter)> chooseMediaFiles;
    // The operator at the schedule designer and the dialogs it opens; none: they wait for the operator.
    std::function<int(QDialog *)> runDesignerDialog;
    std::function<std::unique_ptr<TDSVodPlayer>()> makePlayer;  // one per channel; none: no players
    RunRecord *runRecord = nullptr;             // none: nothing is resumed after a crash
    StatusBoard *statusBoard = nullptr;         // none: the on-air watch publishes nothing
    StatusService *statusService = nullptr;     // the status server, already started; none: no server
    // Measures a clip's loudness on its decoded audio (MeasureClip) for the
    // background survey of the library; none: clips not measured yet stay so
    // until added again or re-pointed, and play at their own level.
    LoudnessSurvey::Measure measureLoudness;
    // Each channel's stream settings, read again when the parameters change;
    // none: no channel sends a stream.
    std::function<StreamSettings(int channel)> streamSettings;
    // What draws a channel's graphics into its stream; none (or null): the stream carries the pictures as played.
    std::function<std::shared_ptr<StreamPainter>(int channel)> streamPainter;
};

// The station's wiring: every window the main window opens, on the services it
// opens them with. The program and its tests build the station through this.
class StationWiring {
public:
    explicit StationWiring(const StationOutside &outside);
    ~StationWiring();
    StationWiring(const StationWiring &) = delete;
    StationWiring &operator=(const StationWiring &) = delete;

    // What the main window is made with; a test may still replace a window
    // that waits for the operator with its own stand-in.
    StationServices &services() { return services_; }
    // The clip library's windows and commands; null without a data module.
    ClipLibraryServices *clipLibrary() { return clipLibrary_.get(); }
    // The measured clips, the channels' loudness settings and the background
    // survey; null without a data module.
    StationLoudness *loudness() { return loudness_.get(); }
    // The channels' stream outputs; they start with attach().
    StationStreams &streams() { return *streams_; }
    // The login dialog over the data module; empty without one.
    LoginPrompt loginPrompt() const;
    // Ties the main window made from services() back in: library edits reach
    // its manual playlists, its logins go through loginPrompt(), and the
    // loudness survey starts with what its channels have coming up first, and
    // the channels with a stream start sending it.
    void attach(TR6400Form &form);

private:
    StationOutside outside_;
    // Between the station and its overlay libraries, first made and last gone.
    std::unique_ptr<StationGraphics> graphics_;
    std::unique_ptr<ClipLibraryServices> clipLibrary_;
    std::unique_ptr<StationLoudness> loudness_;
    std::unique_ptr<StationStreams> streams_;
    StationServices services_;
};
