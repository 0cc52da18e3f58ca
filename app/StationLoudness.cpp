/*
 * Keeps the players' loudness table filled from the library and gives the survey the clips still
 * to measure. The constructor loads each channel's settings and journals the refused configuration
 * values. start() then calls look() at once and every minute after. look() copies the measured
 * clips into the table and, when a measure was given, queues the unmeasured ones by their next air
 * time. The survey's measured signal comes back to store(), which writes to the library and the
 * table only for clips the last look() queued.
 */
#include "app/StationLoudness.h"

#include "data/Configuration.h"
#include "data/ScheduleTime.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"
#include "platform/SystemJournal.h"
#include "playout/PlayoutCore.h"

#include <QTimer>

StationLoudness::StationLoudness(TDM &dm, const Station &station, LoudnessSurvey::Measure measure, QObject *parent)
    : QObject(parent), dm_(dm), station_(station), measures_(measure != nullptr), survey_(std::move(measure))
{
    takeSettings();
    for (const QString &problem :
         RefusedLoudnessSettings(ProfileFile(station.paths.configFile()), int(station.channels.size())))
        JournalWarning(problem);
    connect(&survey_, &LoudnessSurvey::measured, this, &StationLoudness::store);
}

void StationLoudness::start()
{
    // A second start() keeps the one timer and only looks again.
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(60000);
        connect(timer_, &QTimer::timeout, this, &StationLoudness::look);
        timer_->start();
    }
    look();
}

void StationLoudness::takeSettings()
{
    for (int k = 0; k < int(station_.channels.size()); ++k)
        table_.setSettings(k, station_.channels[std::size_t(k)].Loudness);
}

void StationLoudness::look()
{
    if (!dm_.connected())
        return;
    // When the measured list yields nothing, this step is skipped, but measuring still goes on
    // below.
    if (const auto measured = dm_.ClipFiles(true)) {
        for (const TDM::ClipFile &clip : *measured) {
            table_.set(clip.FileName, clip.loudness);
            // The table is keyed by file name, so the value goes under the library's name and,
            // when it differs, also under the resolved path, so either lookup finds it.
            if (const QString found = ResolveMediaFile(station_, clip.FileName); !found.isEmpty() && found != clip.FileName)
                table_.set(found, clip.loudness);
        }
    }
    if (!measures_)
        return;
    const auto unmeasured = dm_.ClipFiles(false);
    if (!unmeasured)
        return;
    std::vector<WaitingClip> waiting;
    // Rebuilt on each look, so a result for a clip that is no longer waiting finds no entry in
    // store() and is dropped.
    storedFiles_.clear();
    for (const TDM::ClipFile &clip : *unmeasured) {
        const QString found = ResolveMediaFile(station_, clip.FileName);
        // Clips whose file cannot be resolved are not queued.
        if (!found.isEmpty()) {
            waiting.push_back({clip.ClipID, found});
            storedFiles_.insert(clip.ClipID, clip.FileName);
        }
    }
    const std::vector<AirTime> airTimes = airTimes_ ? airTimes_() : std::vector<AirTime>{};
    // With no air-time source the list is empty, and MeasuringOrder gets only the clips and the
    // current time.
    survey_.setWaiting(MeasuringOrder(std::move(waiting), airTimes, QDateTime::currentMSecsSinceEpoch()));
}

void StationLoudness::store(int clipId, const QString &file, const ClipLoudness &loudness)
{
    // A clip pointed at another file meanwhile waits for its next turn.
    const auto stored = storedFiles_.constFind(clipId);
    // If the library write fails, nothing else changes and the clip is queued again at a later
    // look.
    if (stored == storedFiles_.constEnd() || !dm_.SetClipLoudness(clipId, *stored, loudness))
        return;
    table_.set(file, loudness);
    table_.set(*stored, loudness);
    dm_.ClipBase().refreshClip(clipId);
    emit clipMeasured(clipId);
}

std::vector<AirTime> UpcomingAirTimes(const PlayoutCore &playout, const QDateTime &now)
{
    std::vector<AirTime> times;
    for (int k = 0; k < playout.channelCount(); ++k) {
        const ChannelRuntime &channel = playout.channel(k);
        for (const ScheduleEntry &entry : channel.program) {
            // Rows without a readable start or without a file are left out; a start is placed on
            // now's date.
            if (const std::optional<QTime> start = ParseTimeOfDay(entry.StartTime); start && !entry.FileName.isEmpty())
                times.push_back({entry.FileName, QDateTime(now.date(), *start).toMSecsSinceEpoch()});
        }
        const ManualPlaylist &manual = channel.manual;
        // No marked row gives -1, which max turns into row 0.
        const int current = std::max(manual.findMarked(), 0);
        qint64 at = now.toMSecsSinceEpoch();
        for (int row = current; row < manual.count(); ++row) {
            times.push_back({manual.at(row).FileName, at});
            // Each row starts when the one before ends: rows of 30 s and 45 s give now, now+30000
            // and now+75000 ms.
            at += qint64(manual.at(row).Duration) * 1000;
        }
    }
    return times;
}

QStringList RefusedLoudnessSettings(const ProfileFile &ini, int channels)
{
    struct Key {
        const char *name;
        double min;
        double max;
        bool mayBeOff;
    };
    const Key keys[] = {{"LoudnessTarget", kLoudnessTargetMin, kLoudnessTargetMax, true},
                        {"TruePeakMax", kTruePeakMaxMin, kTruePeakMaxMax, false}};
    QStringList problems;
    for (int k = 0; k < channels; ++k) {
        // Sections count from 0 and messages from 1, so Channel0 is reported as channel 1.
        const QString section = QStringLiteral("Channel%1").arg(k);
        for (const Key &key : keys) {
            const QString value = ini.readString(section, QLatin1String(key.name), QString()).trimmed();
            // An empty value, or "off" for the target only, is no problem.
            if (value.isEmpty() || (key.mayBeOff && value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0))
                continue;
            // A value passes when it parses and lies within min to max, both ends included.
            if (const std::optional<double> number = DecibelsFromText(value); number && *number >= key.min && *number <= key.max)
                continue;
            // Only the first 40 characters of the value are quoted in the message.
            problems << LanguageText("LoudnessValueRefused")
                            .arg(k + 1)
                            .arg(QLatin1String(key.name), value.left(40))
                            .arg(key.min)
                            .arg(key.max);
        }
    }
    return problems;
}
