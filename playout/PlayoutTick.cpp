// The 100 ms tick of the playout core: schedule reloads, overlay schedule,
// timed starts, the overlays of the HD output and the end of each clip.
#include "data/DateTimeText.h"
#include "playout/CardOverlay.h"
#include "playout/OverlayLibrary.h"
#include "platform/Clock.h"
#include "playout/ClockRules.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"
#include "playout/RunRecord.h"
#include "playout/ScheduleRules.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// True once now has reached the stamp; a stamp that does not read has passed.
bool reached(const QDateTime &now, const QString &stamp)
{
    const QDateTime end = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return !end.isValid() || now >= end;
}

}  // namespace

void PlayoutCore::Tick()
{
    const QDateTime now = services_.clock->now();
    for (int c = 0; c < channelCount(); ++c)
        tickChannel(c, now);
}

void PlayoutCore::tickChannel(int c, const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);

    if (rec.ScheduleChanged) {
        rec.ScheduleChanged = false;
        LoadTodaySchedule(c);
        // The queue follows the edited schedule; nothing is started.
        if (rec.CurrentEntry >= 0 && rec.ResumeEntry >= 0)
            runtime.queue = BuildPlayQueue(runtime.program, rec.ResumeEntry, false, rec.CurrentEntry).requests;
    }
    if (rec.OsdScheduleChanged) {
        rec.OsdScheduleChanged = false;
        LoadTodayOsdSchedule(c);
    }
    if (!runtime.player || runtime.player->DriverOK() == -1)
        return;

    if (rec.OsdMode == 1 && reached(now, rec.OsdEndTime)) {
        rec.OsdMode = 0;
        rec.OsdText.clear();
        rec.ScrollRepeats = 0;
        rec.VisibleText = false;
        rec.OsdDirty = true;
    }
    if (rec.OsdPictureMode == 3 && reached(now, rec.OsdPictureEndTime)) {
        services_.cardOverlay->delImageItems(c);
        rec.OsdPictureMode = 0;
        rec.VisibleAdImg = false;
        rec.OsdDirty = true;
    }
    if (services_.overlay)
        hdOverlays(c, now);

    for (TScheduleGroup &point : rec.OsdTimedStarts) {
        if (StartPointDue(point, nowMs)) {
            SpendStartPoint(point, now);
            fireOsdStartPoint(c, point.EntryIndex, now);
            break;
        }
    }

    if (runtime.joinPending && !rec.AutoSchedule)
        resumeManualAfterUncleanStop(c);
    if (rec.AutoSchedule) {
        for (TScheduleGroup &point : rec.TimedStarts) {
            if (!StartPointDue(point, nowMs))
                continue;
            SpendStartPoint(point, now);
            const PlayQueueBuild build = BuildPlayQueue(runtime.program, point.EntryIndex, false, rec.CurrentEntry);
            runtime.queue = build.requests;
            if (build.started) {
                rec.ScheduleStarted = true;
                rec.ResumeEntry = point.EntryIndex;
                startBlock(c, now, AsRunEnding::CutByTimedEntry);
                rec.ScheduleActive = true;
            }
        }
        if (!rec.ScheduleActive) {
            rec.ScheduleActive = true;
            const int onAir = FindEntryOnAir(runtime.program, now.time(), rec.ResumeEntry);
            if (onAir >= 0) {
                rec.CurrentEntry = -1;
                rec.ScheduleStarted = true;
                runtime.queue = BuildPlayQueue(runtime.program, onAir, true, -1).requests;
                startBlock(c, now);
            } else if (runtime.joinPending) {
                // Nothing of the schedule on air: the playlist that filled goes on.
                resumeManualAfterUncleanStop(c);
            }
        }
    }

    followPlayer(c);
    if (runtime.player->MediaState() == F_ENDED && !retryWaits(c, nowMs) && !lastFramesToCome(c))
        clipEnded(c);
    settleAsRun(c);
    prepareNext(c, now);
}

void PlayoutCore::hdOverlays(int c, const QDateTime &now)
{
    OverlayLibrary &overlay = *services_.overlay;
    TPlayerProperty &rec = record(c);
    const QSize output = services_.outputSize;

    if (rec.PlayState == 2) {
        overlay.SetFullScreenOSDRm(false);
        overlay.LoadLogoFileOSDRm(rec.OsdLogoX, rec.OsdLogoY, 120, 120, rec.OsdLogoImage);
        rec.PlayState = 1;
        overlay.ClearBufferRmOSDRm();
        overlay.UpdateBufferRmOSDRm();
        rec.OsdDirty = true;
    }
    if (rec.PlayState == 0) {
        rec.PlayState = -1;
        endOnAir(c, TimedStopDue(rec, now.time()) ? AsRunEnding::StoppedAtDailyStop : AsRunEnding::StoppedByOperator);
        channel(c).player->Close();
        if (services_.runRecord)
            services_.runRecord->noteOffAir(c);
        channel(c).prepared = {};
        channel(c).nextDecisionMs = 0;
        settleAsRun(c);
        endFailedOpens(c);
        overlay.SetFullScreenOSDRm(true);
        overlay.LoadLogoFileOSDRm(0, 0, output.width(), output.height(), rec.StopTVFile);
        overlay.ClearBufferRmOSDRm();
        overlay.UpdateBufferRmOSDRm();
    }

    if (rec.OsdDirty && rec.PlayState == 1) {
        const QString text = rec.OsdMode == 1 || rec.OsdMode == 2 ? rec.OsdText : rec.VisibleText ? rec.Content : QString();
        if (text != rec.LastScrollText) {
            rec.LastScrollText = text;
            overlay.SetScrollTextOSDRm(1, text, rec.OsdMode == 2 ? rec.ScrollRepeats : 1000, rec.OsdSpeed - 1);
        }
        rec.OsdDirty = false;
    }
    if (!rec.OsdDirty && rec.PlayState == 1 && rec.ScrollRepeats > 0 && overlay.GetisScrollOSDRm(1) == 0) {
        rec.ScrollRepeats = 0;
        rec.OsdMode = 0;
        rec.OsdText.clear();
        rec.OsdDirty = true;
    }

    if (rec.TimeShowing && rec.PlayState == 1)
        overlay.UpdateTimeRmOSDRm(output.width() - 160, 30, 25, TimeText(now.time()), rec.FontName, kWhite);
    else
        overlay.UpdateTimeRmOSDRm(output.width() - 220, 30, 25, QString(), rec.FontName, kWhite);

    const QString corner = rec.PlayState == 1 ? rec.ClipOsd : QString();
    if (corner.isEmpty())
        overlay.UpdateCornerRmOSDRm(25, 0, 0, QString(), rec.FontName, kWhite);
    else if (rec.InSideOsdDir == 0)
        overlay.UpdateCornerRmOSDRm(25, output.height() - 200, CornerFontSize(corner), corner, rec.FontName, kWhite);
    else if (rec.InSideOsdDir == 1)
        overlay.UpdateCornerRmOSDRm(25, output.height() / 2, 20, VerticalCornerText(corner), rec.FontName, kWhite);
}

// An overlay schedule entry whose seconds or passes are not whole numbers (a
// hand-edited file) is dropped: it is marked as run and changes nothing else.
void PlayoutCore::fireOsdStartPoint(int c, int row, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    if (row < 0 || row >= int(runtime.osd.size()))
        return;
    OsdEntry &entry = runtime.osd[std::size_t(row)];
    entry.StartTime.prepend(QStringLiteral("[<]"));
    services_.view->osdScheduleChanged(c);

    const int kind = entry.Mode == kOsdTimeMode ? 1 : 2;
    const bool isText = entry.Kind == QLatin1String("0");
    bool ok = false;
    if (kind == 1) {
        const int seconds = entry.Seconds.trimmed().toInt(&ok);
        if (!ok)
            return;
        const QString end = DateTimeText(now.addSecs(seconds));
        if (isText) {
            rec.OsdEndTime = end;
            rec.ScrollRepeats = 0;
            rec.VisibleText = false;
        } else {
            rec.OsdPictureEndTime = end;
        }
    } else {
        const int passes = entry.Passes.trimmed().toInt(&ok);
        if (!ok)
            return;
        rec.ScrollRepeats = passes;
    }

    if (isText) {
        rec.OsdText = entry.Content;
        rec.OsdMode = std::uint8_t(kind);
    } else {
        services_.cardOverlay->delImageItems(c);
        const QFileInfo file(entry.Content);
        if (file.isFile() && entry.Content.toLower().contains(QLatin1String(".bmp"))) {
            const QSize size = QImageReader(entry.Content).size();
            services_.cardOverlay->addImageItems(c, 630 - size.width(), rec.CrawlBaseY - 40 - size.height(), entry.Content);
        }
        rec.OsdPictureMode = 3;
    }
    rec.OsdDirty = true;
}

void PlayoutCore::clipEnded(int c)
{
    TPlayerProperty &rec = record(c);
    ChannelRuntime &runtime = channel(c);
    endOnAir(c, AsRunEnding::PlayedOut);
    if (!rec.AutoSchedule) {
        switch (runtime.manual.markedEntryMode()) {
        case 0:
            PlayManualEntry(c, 1);
            break;
        case 1:
            PlayManualEntry(c, 0);
            break;
        case 2:
            CloseChannel(c);
            rec.PlayState = 0;
            playSignalOff(c);
            break;
        default:
            break;
        }
        return;
    }
    if (PlayNextQueued(c))
        return;
    if (!runtime.manual.isEmpty()) {
        PlayManualEntry(c, rec.ScheduleStarted ? 0 : 1);
    } else {
        CloseChannel(c);
        playSignalOff(c);
    }
    rec.CurrentEntry = -1;
    rec.ScheduleStarted = false;
    services_.view->programScheduleChanged(c);
}
