// The station parameters command and what follows its confirmation.
#include "app/MainForm.h"
#include "i18n/LanguageTexts.h"
#include "app/OperatorMessages.h"
#include "app/StationWatch.h"
#include "data/Configuration.h"
#include "data/Station.h"
#include "i18n/Multilanguage.h"
#include "platform/Clock.h"
#include "playout/LogoRefresh.h"
#include "playout/PlayoutCore.h"
#include "playout/SerialPlaySignal.h"
#include "platform/ProfileFile.h"
#include "webstatus/StatusService.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

void TR6400Form::ID_SET_OPTIONSClick()
{
    std::vector<std::pair<StreamSettings, bool>> streams;
    for (const TPlayerProperty &channel : services_.station->channels)
        streams.emplace_back(channel.Stream, channel.StreamRefused.has_value());
    if (services_.openParameters && services_.openParameters(this)) {
        afterParametersConfirmed();
        applyChangedStreams(streams);
    }
}

// The new settings reach the running station: today's power-off, the channel
// titles, the logos of the playing channels, the serial ports, the on-air
// watch and the status server.
void TR6400Form::afterParametersConfirmed()
{
    Station &station = *services_.station;
    LoadTodayShutdown(station, services_.clock->now());
    refreshCloseTime();

    const QList<QAction *> engineItems = PopupMenuSchedule->actions();
    for (int k = 0; k < station.channelCount; ++k) {
        const QString &title = station.channels[std::size_t(k)].Title;
        PC_MainControl->setTabText(k, title);
        if (k < engineItems.size())
            engineItems.at(k)->setText(title);
    }

    ReapplyLogos(station, core_->runningOverlays(), *services_.cardOverlay, *core_);

    const QStringList failedPorts = playSignal_->reopenSerialPorts();
    if (!failedPorts.isEmpty())
        services_.messages->warning(this, ProductName(),
                                    LanguageText("SerialPortsFailed").arg(failedPorts.join(QStringLiteral(", "))));

    // The watch takes its new durations; the status server moves to its new address, port or token.
    if (stationWatch_)
        stationWatch_->reloadSettings();
    if (StatusService *server = services_.statusService) {
        const QString problem = server->apply(ReadHttpSettings(ProfileFile(station.paths.configFile())));
        if (stationWatch_)
            stationWatch_->setStationNotice(problem);
        if (!problem.isEmpty())
            services_.messages->warning(this, ProductName(), problem);
    }
}

// A play-signal port whose adapter was pulled out is closed, and opened again when it is back.
void TR6400Form::TimerPortWatchTimer()
{
    for (const SerialPlaySignal::PortChange &change : playSignal_->watchPorts()) {
        if (change.back) {
            services_.messages->information(
                this, ProductName(),
                LanguageText("SerialPortBack").arg(change.portName));
        } else {
            services_.messages->warning(
                this, ProductName(),
                LanguageText("SerialPortGone").arg(change.portName));
        }
    }
}
