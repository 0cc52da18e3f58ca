// The overlays of a channel on its 100 ms tick: the overlay schedule's
// texts and pictures, the HD output's logo, crawl, clock and corner caption,
// and the settings dialog's changes to them. The crawl has one writer here.
#include "data/DateTimeText.h"
#include "playout/CardOverlay.h"
#include "playout/ChannelPlayer.h"
#include "playout/ClockRules.h"
#include "playout/OverlayLibrary.h"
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

// The overlay schedule's text and picture end at their end times.
void PlayoutCore::expireOverlays(int c, const QDateTime &now)
{
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    if (rec.OsdMode == 1 && reached(now, rec.OsdEndTime)) {
        rec.OsdMode = 0;
        rec.OsdText.clear();
        rec.ScrollRepeats = 0;
        rec.VisibleText = false;
        runtime.overlayDirty = true;
    }
    if (rec.OsdPictureMode == 3 && reached(now, rec.OsdPictureEndTime)) {
        services_.cardOverlay->delImageItems(c);
        rec.OsdPictureMode = 0;
        rec.VisibleAdImg = false;
        runtime.overlayDirty = true;
    }
}

// The first entry of the overlay schedule whose start point is due fires.
void PlayoutCore::dueOverlayEntry(int c, const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (TScheduleGroup &point : record(c).OsdTimedStarts) {
        if (StartPointDue(point, nowMs)) {
            SpendStartPoint(point, now);
            fireOsdStartPoint(c, point.EntryIndex, now);
            return;
        }
    }
}

// The HD output's overlays: the logo once a clip starts, the stop picture
// once the channel stops, the crawl's text, the clock and the corner caption.
void PlayoutCore::hdOverlays(int c, const QDateTime &now)
{
    OverlayLibrary &overlay = *services_.overlay;
    ChannelRuntime &runtime = channel(c);
    TPlayerProperty &rec = record(c);
    const QSize output = services_.outputSize;

    if (rec.PlayState == 2) {
        overlay.SetFullScreenOSDRm(false);
        overlay.LoadLogoFileOSDRm(rec.OsdLogoX, rec.OsdLogoY, 120, 120, rec.OsdLogoImage);
        rec.PlayState = 1;
        overlay.ClearBufferRmOSDRm();
        overlay.UpdateBufferRmOSDRm();
        runtime.overlayDirty = true;
    }
    if (rec.PlayState == 0) {
        rec.PlayState = -1;
        endOnAir(c, TimedStopDue(rec, now.time()) ? AsRunEnding::StoppedAtDailyStop : AsRunEnding::StoppedByOperator);
        channel(c).player->Close();
        channel(c).player->ShowStill(rec.StopTVFile);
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

    if (runtime.overlayDirty && rec.PlayState == 1) {
        const QString text = rec.OsdMode == 1 || rec.OsdMode == 2 ? rec.OsdText : rec.VisibleText ? rec.Content : QString();
        if (text != runtime.crawlText)
            writeCrawl(c, text, rec.OsdMode == 2 ? rec.ScrollRepeats : 1000, rec.OsdSpeed - 1);
        runtime.overlayDirty = false;
    }
    if (!runtime.overlayDirty && rec.PlayState == 1 && rec.ScrollRepeats > 0 && overlay.GetisScrollOSDRm(1) == 0) {
        rec.ScrollRepeats = 0;
        rec.OsdMode = 0;
        rec.OsdText.clear();
        runtime.overlayDirty = true;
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
    runtime.overlayDirty = true;
}

// The settings dialog applied the channel's overlay fields: the crawl of the
// HD output (channel 0's, the only channel in that mode) restarts with 100
// passes, and the next tick hands over the text it should show if that differs.
// An empty crawl text, or a stopped channel, leaves the crawl stopped.
void PlayoutCore::overlaySettingsChanged(int c)
{
    ChannelRuntime &runtime = channel(c);
    runtime.overlayDirty = true;
    OverlayLibrary *overlay = services_.overlay;
    if (!overlay || c != 0)
        return;
    const TPlayerProperty &rec = record(c);
    writeCrawl(c, QString(), 0, 1);
    overlay->SetScrollFontPropertyRm(1, rec.FontName, rec.FontSize, kWhite);
    overlay->SetScrollTextTopDistance(rec.TextDistance);
    constexpr int kAppliedPasses = 100;
    if (!rec.Content.isEmpty() && rec.PlayState != -1)
        writeCrawl(c, rec.Content, kAppliedPasses, rec.OsdSpeed - 1);
}

void PlayoutCore::writeCrawl(int c, const QString &text, int passes, int speed)
{
    services_.overlay->SetScrollTextOSDRm(1, text, passes, speed);
    channel(c).crawlText = text;
}
