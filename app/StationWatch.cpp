/*
 * Watches each channel's played output and publishes the station's state. The constructor builds
 * one State per channel: its OutputWatch from the configuration, a label on the channel page and a
 * tap on the player's output. A 250 ms timer then calls tick(), which counts started and failed
 * clips and asks the watch for alarm changes. tick() hands those changes to raise() and clear()
 * for the journal and the as-run log, updates the label and publishes a StationStatus when a board
 * exists. When a channel's settings ask for it, its serial port's DTR line is high while any alarm
 * stands.
 */
#include "app/StationWatch.h"

#include "data/Station.h"
#include "i18n/LanguageTexts.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/SerialPort.h"
#include "platform/SystemJournal.h"
#include "player/OutputTap.h"
#include "playout/AsRunLog.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"
#include "watch/WatchClock.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QTime>

namespace {

constexpr int kTickMs = 250;

QString alarmText(WatchKind kind)
{
    return LanguageText(WatchKindTextKey(kind));
}

// The state sits under the page's alert line, in a colour seen across the room.
QLabel *buildStateLabel(QWidget *page)
{
    if (!page)
        return nullptr;
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("LabelWatch"));
    label->setAccessibleName(LanguageText("WatchStateName"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setMargin(4);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    QWidget *alert = page->findChild<QWidget *>(QStringLiteral("LabelAlert"));
    // The label goes into the box layout that holds the alert line, or into the page's own layout
    // when there is no alert line; with no box layout it is only parented to the page.
    auto *box = qobject_cast<QBoxLayout *>(alert && alert->parentWidget() ? alert->parentWidget()->layout() : page->layout());
    if (box) {
        const int at = alert ? box->indexOf(alert) : -1;
        // Placed right after the alert line, or at the end when the alert is not in that box.
        box->insertWidget(at >= 0 ? at + 1 : box->count(), label);
    }
    return label;
}

}  // namespace

StationWatch::StationWatch(Station &station, PlayoutCore &core, const Clock &clock, std::vector<Channel> channels,
                           StatusBoard *board, QObject *parent)
    : QObject(parent), station_(station), core_(core), clock_(clock), board_(board)
{
    const ProfileFile ini(station.paths.configFile());
    for (int c = 0; c < int(channels.size()); ++c) {
        State s;
        s.channel = channels[std::size_t(c)];
        // Problems in every channel's watch settings collect in problems_ and are journalled
        // together after all channels are read.
        s.watch = std::make_shared<OutputWatch>(ReadWatchSettings(ini, c, &problems_));
        s.label = buildStateLabel(s.channel.page);
        // A negative player number means there is no player output to tap.
        if (s.channel.playerNumber >= 0)
            WatchPlayerOutput(s.channel.playerNumber, s.watch);
        // Shown once before the first tick, so the label has text and colour from the start.
        showState(s);
        state_.push_back(std::move(s));
    }
    for (const QString &problem : problems_)
        JournalWarning(problem);
    // The watch's times come from WatchClockMs, while the dates shown and published come from
    // clock_.
    connect(&timer_, &QTimer::timeout, this, [this] { tick(WatchClockMs()); });
    timer_.start(kTickMs);
}

StationWatch::~StationWatch()
{
    for (State &s : state_) {
        if (s.channel.playerNumber >= 0)
            WatchPlayerOutput(s.channel.playerNumber, nullptr);
        // DTR is dropped here only where this watch may have raised it: the settings allow DTR and
        // an alarm still stands.
        if (s.channel.port && s.watch->settings().dtr && !s.standing.empty())
            s.channel.port->setDtr(false);
    }
}

void StationWatch::tick(qint64 nowMs)
{
    const QDateTime now = clock_.now();
    StationStatus published;
    published.station = station_.agent.SoftName;
    published.time = now;
    // Only channels both watched here and known to the core are ticked.
    for (int c = 0; c < int(state_.size()) && c < core_.channelCount(); ++c) {
        State &s = state_[std::size_t(c)];
        count(c, s);
        ChannelStatus channel = status(c);
        // Only a channel run by its schedule engine and playing counts as watched, and the watch
        // evaluates with that flag.
        s.watching = channel.engine && channel.state == QLatin1String("playing");
        for (const OutputWatch::Change &change : s.watch->evaluate(nowMs, s.watching)) {
            if (change.raised)
                raise(c, s, change, now.addMSecs(change.sinceMs - nowMs));
            else
                clear(c, s, change, now);
        }
        showState(s);
        channel.alarms = s.standing;
        if (s.channel.playerNumber >= 0)
            channel.picture = LatestOutputPicture(s.channel.playerNumber);
        channel.counters = s.counters;
        const OutputWatch::FrameCounts frames = s.watch->frameCounts();
        channel.counters.framesSent = frames.sent;
        channel.counters.framesDropped = frames.dropped;
        channel.counters.framesRepeated = frames.repeated;
        for (WatchKind kind : kAllWatchKinds)
            channel.counters.alarmsRaised[std::size_t(kind)] = s.watch->raisedCount(kind);
        published.channels.push_back(std::move(channel));
    }
    if (board_)
        board_->publish(std::move(published));
}

void StationWatch::raise(int c, State &s, const OutputWatch::Change &change, const QDateTime &since)
{
    s.standing.push_back({change.kind, since});
    const ChannelRuntime &runtime = core_.channel(c);
    const QString clip = runtime.onAir ? runtime.onAir->name : QString();
    JournalWarning(LanguageText("WatchJournalRaised").arg(c + 1).arg(alarmText(change.kind), clip));
    // DTR rises only with the first standing alarm; further alarms leave it high.
    if (s.channel.port && s.watch->settings().dtr && s.standing.size() == 1)
        s.channel.port->setDtr(true);
}

void StationWatch::clear(int c, State &s, const OutputWatch::Change &change, const QDateTime &now)
{
    QDateTime since = now;
    // Only the first standing alarm of that kind is removed; if none matches, the as-run line both
    // starts and ends now.
    for (auto it = s.standing.begin(); it != s.standing.end(); ++it) {
        if (it->kind == change.kind) {
            since = it->since;
            s.standing.erase(it);
            break;
        }
    }
    const ChannelRuntime &runtime = core_.channel(c);
    AsRunEntry line;
    line.firstFrame = since;
    line.lastFrame = now;
    line.name = LanguageText("WatchAsRunAlarm").arg(alarmText(change.kind));
    if (runtime.onAir) {
        line.file = runtime.onAir->file;
        line.source = runtime.onAir->source;
        line.row = runtime.onAir->row;
    }
    line.ending = AsRunEnding::WatchAlarm;
    // The line goes into the file for the day the alarm began, so an alarm across midnight lands
    // in the earlier day's file.
    AppendAsRun(AsRunFileName(station_, c, since.date()), line);
    JournalNotice(LanguageText("WatchJournalCleared").arg(c + 1).arg(alarmText(change.kind)));
    // DTR drops only when the last standing alarm clears.
    if (s.channel.port && s.watch->settings().dtr && s.standing.empty())
        s.channel.port->setDtr(false);
}

void StationWatch::showState(State &s)
{
    if (!s.label)
        return;
    // Green when watched with no alarm, red listing each standing alarm with its start, grey when
    // not watched; standing alarms take precedence over not being watched.
    QColor background(0x1b, 0x7a, 0x2e);  // green: watched, all well
    QString text = LanguageText("WatchOutputGood");
    if (!s.standing.empty()) {
        background = QColor(0xc0, 0x10, 0x10);
        QStringList alarms;
        for (const ChannelStatus::Alarm &a : s.standing)
            alarms << LanguageText("WatchAlarmSince").arg(alarmText(a.kind), a.since.toString(QStringLiteral("HH:mm:ss")));
        text = alarms.join(QStringLiteral("  "));
    } else if (!s.watching) {
        background = QColor(0x70, 0x70, 0x70);
        text = LanguageText("WatchNotWatched");
    }
    // The colours follow from the text, so an unchanged text skips setting the palette and the
    // accessible description again.
    if (s.label->text() == text)
        return;
    QPalette palette = s.label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    s.label->setPalette(palette);
    s.label->setText(text);
    s.label->setAccessibleDescription(text);
}

// The clips that started and failed, and the timed starts that came late, as the core's runtime shows them.
void StationWatch::count(int c, State &s)
{
    const ChannelRuntime &runtime = core_.channel(c);
    if (runtime.onAir && runtime.onAir->firstFrame.isValid()) {
        const AsRunEntry &on = *runtime.onAir;
        // A clip counts once for each file and first-frame pair, so repeated ticks over one airing
        // count it once, and a later airing counts again.
        const QString key = on.file + QLatin1Char('|') + on.firstFrame.toString(Qt::ISODateWithMs);
        if (key != s.lastOnAir) {
            s.lastOnAir = key;
            ++s.counters.clipsStarted;
            const QTime set = QTime::fromString(on.setTime, QStringLiteral("HH:mm:ss"));
            // A start is late when the first frame came more than one second after the set time: a
            // clip set for 10:00:00 that starts at 10:00:01.500 counts.
            if (set.isValid() && set.msecsTo(on.firstFrame.time()) > 1000)
                ++s.counters.lateStarts;
        }
    }
    if (!runtime.failedOpens.empty()) {
        // Only the latest failed open is examined, so several failures between two ticks count as
        // one.
        const AsRunEntry failed = runtime.failedOpens.last();
        const QString key = failed.file + QLatin1Char('|') + QString::number(failed.attempts) + QLatin1Char('|') +
                            failed.firstFrame.toString(Qt::ISODateWithMs);
        if (key != s.lastFailure) {
            s.lastFailure = key;
            ++s.counters.clipsFailed;
        }
    }
}

ChannelStatus StationWatch::status(int c)
{
    const ChannelRuntime &runtime = core_.channel(c);
    const TPlayerProperty &rec = core_.record(c);
    ChannelStatus out;
    out.channel = c;
    out.title = rec.Title;
    out.engine = rec.AutoSchedule;
    // Without a clip on air, the state reads stopped or stop-picture, depending on whether a stop
    // picture file is set.
    out.state = rec.StopTVFile.isEmpty() ? QStringLiteral("stopped") : QStringLiteral("stop-picture");
    // The clip, file and playing or paused state are filled in only with a clip on air and
    // PlayState equal to 1.
    if (runtime.onAir && rec.PlayState == 1) {
        const bool paused = runtime.player && runtime.player->MediaState() == F_PAUSED;
        out.state = paused ? QStringLiteral("paused") : QStringLiteral("playing");
        out.clip = runtime.onAir->name;
        out.file = runtime.onAir->file;
        if (runtime.player) {
            // The player's position and length are divided by 1000 and reported in seconds.
            out.position = double(runtime.player->Position()) / 1000.0;
            out.duration = double(runtime.player->MediaLength()) / 1000.0;
        }
    }
    if (!runtime.prepared.file.isEmpty()) {
        // The next clip is named by its file name without the directory and without the last
        // extension.
        out.nextClip = QFileInfo(runtime.prepared.file).completeBaseName();
        out.nextStart = runtime.prepared.startAt;
    }
    return out;
}
