#include "app/MainForm.h"
#include "app/OperatorMessages.h"
#include "app/SplashForm.h"
#include "data/Station.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "editors/StationLogin.h"
#include "i18n/LanguageFiles.h"
#include "i18n/Multilanguage.h"
#include "overlay/TessimoCardOverlay.h"
#include "overlay/VestraOverlayLibrary.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "platform/ProfileFile.h"
#include "platform/ScreenSaverInhibitor.h"
#include "platform/ServiceManager.h"
#include "platform/SingleInstance.h"
#include "platform/TermiosSerialPort.h"
#include "playout/PowerOff.h"
#include "playout/RunRecord.h"
#include "player/CardDecoder.h"
#include "player/DSVodPlayer.h"
#include "player/DecoderPresets.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

// Monitor 0 is the primary (operator's) monitor; the others follow from left to right.
QList<QRect> monitorRects()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    std::stable_sort(screens.begin(), screens.end(), [primary](QScreen *a, QScreen *b) {
        if ((a == primary) != (b == primary))
            return a == primary;
        return a->geometry().x() < b->geometry().x();
    });
    QList<QRect> rects;
    for (const QScreen *screen : screens)
        rects << screen->geometry();
    return rects;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const SystemClock clock;
    Station &station = TheStation();
    PrepareStation(station, StationPathsFromEnvironment(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()),
                   clock.now());
    // The last step of the start-up initialisation, before the single-instance check.
    WriteDecoderPresets();
    if (ProfileFile(station.paths.configFile()).readBool(QStringLiteral("Common"), QStringLiteral("DecoderCard"), false))
        RegisterCardDecoder();

    // Started by the desktop while the systemd unit keeps the station: the unit's copy is the station.
    if (StationUnitOwnsTheStation())
        return 0;
    const SingleInstance instance(station.paths.systemDir);
    if (!instance.isFirst())
        return 0;
    // Whether the last run ended cleanly is decided here, once, before anything plays.
    RunRecord runRecord(station.paths.systemDir + QStringLiteral("RunState.json"), clock.now());

    MakeLanguageFolder(station.paths.programDir);
    TSplashForm splash(station.agent.Splash, station.agent.SoftName);
    AttachMultilanguage(&splash, station.paths.programDir);
    splash.show();
    QApplication::processEvents();
    QApplication::setApplicationName(station.agent.SoftName);

    MessageBoxes messages;
    TDM dataModule(station.paths.programDir + QStringLiteral("ClipBaseM.dat"));
    if (!dataModule.connected())
        messages.warning(&splash, station.agent.SoftName, LibraryFailureMessage(dataModule));
    TessimoCardOverlay cardOverlay;
    VestraOverlayLibrary overlayLibrary;
    TermiosSerialPort port1;
    TermiosSerialPort port2;
    QuietusStarter powerOff(station.paths.libraryDir + QStringLiteral("quietus"), station.paths.programDir);
    StationServices services;
    services.station = &station;
    services.clock = &clock;
    services.messages = &messages;
    services.cardOverlay = &cardOverlay;
    services.overlayLibrary = &overlayLibrary;
    services.playSignalPort1 = &port1;
    services.playSignalPort2 = &port2;
    services.monitors = monitorRects();
    services.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    services.keepDisplayAwake = InhibitScreenSaver;
    services.powerOff = &powerOff;
    services.dataModule = &dataModule;
    services.openUserManagement = [&](QWidget *parent) { ShowUserManagement(dataModule, messages, clock, parent); };
    services.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); };
    services.runRecord = &runRecord;

    TR6400Form form(services);
    form.setLoginPrompt(MakeLoginPrompt(dataModule, messages, clock,
                                        [&station] { return InterfaceIsEnglish(station.paths.programDir); }));
    CloseRequestListener closeRequests(station.paths.systemDir);
    QObject::connect(&closeRequests, &CloseRequestListener::closeRequested, &form, &TR6400Form::closeOnRequest);
    if (qEnvironmentVariableIsSet("RAVELLE_REPORT_STARTUP")) {
        QObject::connect(&form, &TR6400Form::firstShown, [] {
            std::puts("ravelle: main window shown");
            std::fflush(stdout);
        });
    }

    ServiceNotifier serviceManager;
    QObject::connect(&form, &TR6400Form::firstShown, &serviceManager, &ServiceNotifier::notifyReady);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &serviceManager, &ServiceNotifier::notifyStopping);

    splash.dismiss();
    form.show();
    const int result = QApplication::exec();
    runRecord.markClean();
    return result;
}
