#include "app/MainForm.h"
#include "app/OperatorMessages.h"
#include "app/SplashForm.h"
#include "app/StationWiring.h"
#include "data/Station.h"
#include "data/StationLibrary.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "editors/StationLogin.h"
#include "i18n/LanguageFiles.h"
#include "i18n/Multilanguage.h"
#include "loudness/MeasureClip.h"
#include "overlay/TessimoCardOverlay.h"
#include "overlay/VestraOverlayLibrary.h"
#include "platform/AutostartEntry.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "platform/PinyinComponent.h"
#include "platform/ProfileFile.h"
#include "platform/ScreenSaverInhibitor.h"
#include "platform/ServiceManager.h"
#include "platform/SingleInstance.h"
#include "platform/SystemJournal.h"
#include "platform/TermiosSerialPort.h"
#include "playout/AsRunLog.h"
#include "watch/StationStatus.h"
#include "webstatus/StatusPage.h"
#include "webstatus/StatusService.h"
#include "playout/PlayoutCore.h"
#include "playout/PowerOff.h"
#include "playout/RunRecord.h"
#include "player/CardDecoder.h"
#include "player/DSVodPlayer.h"
#include "player/DecoderPresets.h"
#include "RavelleVersion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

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

// The variables that choose the station's folders, as this run has them, for
// the start with the desktop session.
AutostartEntry::Environment StationEnvironment()
{
    AutostartEntry::Environment environment;
    for (const char *name : {"RAVELLE_HOME", "RAVELLE_SYSDIR", "RAVELLE_HIVE"}) {
        if (qEnvironmentVariableIsSet(name))
            environment.append({QString::fromLatin1(name), QFileInfo(qEnvironmentVariable(name)).absoluteFilePath()});
    }
    return environment;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ravelle %s\n", RAVELLE_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    const SystemClock clock;
    Station &station = TheStation();
    PrepareStation(station, StationPathsFromEnvironment(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()),
                   clock.now());
    qputenv("VESTRA_INI", QFile::encodeName(station.paths.overlayLibraryConfigFile()));
    ThePinyinComponent().load(station.paths.libraryDir);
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
    for (const QString &log : MoveAsRunLogsOutOfScheduleFolders(station))
        std::fprintf(stderr, "ravelle: could not move the as-run log %s to its own folder\n", QFile::encodeName(log).constData());

    // From here on the station may be asked to close. Until the main window
    // exists a request ends the start, closing whatever waits for the operator.
    TR6400Form *window = nullptr;
    bool closeBeforeWindow = false;
    QTimer closeStartWindows;
    closeStartWindows.setInterval(50);
    QObject::connect(&closeStartWindows, &QTimer::timeout, [] { CloseModalWindows(); });
    CloseRequestListener closeRequests(station.paths.systemDir);
    QObject::connect(&closeRequests, &CloseRequestListener::closeRequested, [&] {
        if (window) {
            window->closeOnRequest();
            return;
        }
        closeBeforeWindow = true;
        CloseModalWindows();
        closeStartWindows.start();
    });

    // The unit restarts a station that keeps stopping without end; each of those starts waits longer.
    if (const qint64 waitMs = runRecord.restartDelayMs(); waitMs > 0 && qEnvironmentVariable("RAVELLE_UNIT") == kStationUnit) {
        std::fprintf(stderr, "ravelle: %d unclean stops in a row; starting in %lld s\n", runRecord.uncleanStopsInARow(),
                     static_cast<long long>(waitMs / 1000));
        QEventLoop wait;
        QTimer::singleShot(std::chrono::milliseconds(waitMs), &wait, &QEventLoop::quit);
        QObject::connect(&closeRequests, &CloseRequestListener::closeRequested, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (closeBeforeWindow) {
        runRecord.markClean();
        return 0;
    }

    MakeLanguageFolder(station.paths.programDir, station.paths.sharedDir);
    TSplashForm splash(station.agent.Splash, station.agent.SoftName);
    AttachMultilanguage(&splash, station.paths.programDir);
    splash.show();
    QApplication::processEvents();
    QApplication::setApplicationName(station.agent.SoftName);

    MessageBoxes messages;
    TDM dataModule(StationLibrarySource(station));
    if (!dataModule.connected())
        messages.warning(&splash, station.agent.SoftName, LibraryFailureMessage(dataModule));
    TessimoCardOverlay cardOverlay;
    VestraOverlayLibrary overlayLibrary;
    TermiosSerialPort port1;
    TermiosSerialPort port2;
    QuietusStarter powerOff(station.paths.libraryDir + QStringLiteral("quietus"), station.paths.programDir);
    StationOutside outside;
    outside.station = &station;
    outside.clock = &clock;
    outside.messages = &messages;
    outside.cardOverlay = &cardOverlay;
    outside.overlayLibrary = &overlayLibrary;
    outside.playSignalPort1 = &port1;
    outside.playSignalPort2 = &port2;
    outside.portDevice = [&port1](const QString &name) { return port1.devicePath(name); };
    outside.monitors = monitorRects();
    outside.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    outside.keepDisplayAwake = InhibitScreenSaver;
    const AutostartEntry autostart(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                                   AutostartEntry::DefaultFolder(), StationEnvironment());
    outside.startupShortcut = [&autostart](int action) { return StartupShortcut(autostart, action); };
    outside.powerOff = &powerOff;
    outside.dataModule = &dataModule;
    outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); };
    outside.measureLoudness = [](const QString &file, const std::atomic<bool> *cancel) { return MeasureClip(file, cancel); };
    outside.runRecord = &runRecord;
    StatusBoard statusBoard;
    outside.statusBoard = &statusBoard;
    // The status server, when configured. Settings it cannot start with are
    // told in the journal and on the channel pages' watch line, without a box
    // that waits for an operator; the station runs on without it.
    Station logs;
    logs.paths = station.paths;
    StatusSources sources;
    sources.board = &statusBoard;
    // The main window, made next, keeps a single channel when the output monitor is there.
    sources.channelCount = outside.monitors.size() >= 2 ? 1 : station.channelCount;
    sources.picture = [&statusBoard](int channel) {
        const auto status = statusBoard.latest();
        return channel < int(status->channels.size()) ? status->channels[std::size_t(channel)].picture : QImage();
    };
    sources.asRunFile = [logs](int channel, const QDate &day) { return AsRunFileName(logs, channel, day); };
    sources.page = StatusPageHtml();
    StatusService statusService(sources);
    const HttpSettings http = ReadHttpSettings(ProfileFile(station.paths.configFile()));
    // The file holds secrets (the status page's token, SRT passphrases, even in
    // settings the start refused): others may not read it.
    const bool passphrase = std::any_of(station.channels.begin(), station.channels.end(), [](const TPlayerProperty &c) {
        return c.Stream.url.contains(QLatin1String("passphrase="), Qt::CaseInsensitive);
    });
    if (!http.token.isEmpty() || passphrase)
        KeepFromOtherUsers(station.paths.configFile());
    statusService.apply(http);
    outside.statusService = &statusService;
    StationWiring wiring(outside);

    TR6400Form form(wiring.services());
    wiring.attach(form);
    closeStartWindows.stop();
    if (closeBeforeWindow) {
        form.closeOnRequest();
        runRecord.markClean();
        return 0;
    }
    window = &form;
    if (qEnvironmentVariableIsSet("RAVELLE_REPORT_STARTUP")) {
        QObject::connect(&form, &TR6400Form::firstShown, [] {
            std::puts("ravelle: main window shown");
            std::fflush(stdout);
        });
        QObject::connect(&form, &TR6400Form::outputShown, [] {
            std::puts("ravelle: output window and overlays up");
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
