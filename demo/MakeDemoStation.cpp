// ravelle-demo: prepares a demo station in the given folders so that the
// station, started right after, plays a real day by itself: a few short
// clips in the library, a manual playlist, today's program schedule with timed
// blocks starting shortly after now, an overlay schedule with a crawl text, a
// logo and a timed stop; the channel is also sent as a stream to
// udp://127.0.0.1:5600. Clips and library are made once;
// today's schedules and times are written anew on every run.
//
// Usage: ravelle-demo <program dir> <system dir>
#include "data/DateTimeText.h"
#include "data/OperatorAccounts.h"
#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

namespace {

struct DemoClip {
    const char *name;
    const char *source;   // an ffmpeg test picture
    int tone;             // Hz
};

const DemoClip kClips[] = {
    {"早间新闻", "testsrc2", 440},
    {"天气预报", "smptehdbars", 550},
    {"体育快讯", "testsrc", 660},
    {"广告时段", "rgbtestsrc", 330},
};
// RAVELLE_DEMO_CLIP_SECONDS, RAVELLE_DEMO_FIRST_BLOCK and
// RAVELLE_DEMO_STOP_AFTER (seconds from now, exact) let a test run the same
// day faster.
int clipSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("RAVELLE_DEMO_CLIP_SECONDS");
    return seconds > 0 && seconds <= 600 ? seconds : 20;
}
const int kClipSeconds = clipSeconds();

bool makeClip(const QString &file, const DemoClip &clip)
{
    if (QFileInfo(file).size() > 0)
        return true;
    const QString video = QStringLiteral("%1=size=720x576:rate=25").arg(clip.source);
    const QString audio = QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(clip.tone);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio,
                                            "-c:v", "mpeg2video", "-b:v", "1500k", "-pix_fmt", "yuv420p", "-c:a", "mp2",
                                            "-b:a", "192k", "-t", QString::number(kClipSeconds), "-f", "mpeg", file});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

void makePicture(const QString &file, const QSize &size, const QColor &background, const QString &text, int pixelSize)
{
    if (QFileInfo::exists(file))
        return;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.end();
    picture.save(file);
}

// Seconds rounded up to the next multiple of ten, from now.
QTime soon(const QTime &now, int seconds)
{
    const int at = (now.msecsSinceStartOfDay() / 1000 + seconds + 9) / 10 * 10;
    return QTime(0, 0).addSecs(at);
}

ScheduleEntry scheduleRow(const QString &name, int mode, const QTime &fixed, const QString &file)
{
    ScheduleEntry e;
    e.Name = name;
    e.Mode = ScheduleModeWords().at(mode);
    e.FixedTime = mode == 0 ? TimeText(fixed) : QString();
    e.Duration = FormatSeconds(kClipSeconds);
    e.FileName = file;
    e.TotalFrame = QString::number(kClipSeconds * 25);
    e.Balance = QStringLiteral("2");
    return e;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");  // paints pictures, shows no window
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: ravelle-demo <program dir> <system dir>\n", stderr);
        return 2;
    }
    StationPaths paths;
    paths.programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    paths.systemDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    paths.libraryDir = paths.programDir;
    const QString mediaDir = paths.programDir + QStringLiteral("media/");
    QDir().mkpath(mediaDir);
    QDir().mkpath(paths.systemDir);

    QStringList files;
    for (const DemoClip &clip : kClips) {
        files << mediaDir + QString::fromUtf8(clip.name) + QStringLiteral(".mpg");
        if (!makeClip(files.last(), clip)) {
            std::fprintf(stderr, "ravelle-demo: ffmpeg could not make %s\n", qPrintable(files.last()));
            return 1;
        }
    }
    const QString logo = paths.programDir + QStringLiteral("Image/logo.png");
    QDir().mkpath(paths.programDir + QStringLiteral("Image"));
    makePicture(logo, QSize(120, 120), QColor(0xc0, 0x20, 0x20), QStringLiteral("演示\n频道"), 30);

    const QDateTime now = QDateTime::currentDateTime();
    bool exactStop = false;
    const int stopAfter = qEnvironmentVariableIntValue("RAVELLE_DEMO_STOP_AFTER", &exactStop);
    const QTime stopAt = exactStop && stopAfter > 0 ? now.time().addSecs(stopAfter) : soon(now.time(), 8 * 60);
    ProfileFile config(paths.configFile());
    config.writeInteger(QStringLiteral("Common"), QStringLiteral("Channels"), 1);
    const QString channel = QStringLiteral("Channel0");
    config.writeString(channel, QStringLiteral("Title"), QStringLiteral("演示频道"));
    config.writeBool(channel, QStringLiteral("StartUp"), true);
    config.writeString(channel, QStringLiteral("OsdLogoImage"), logo);
    config.writeString(channel, QStringLiteral("Content"), QStringLiteral("欢迎收看演示频道 —— Ravelle 自动播出"));
    config.writeBool(channel, QStringLiteral("TimeStopTV"), true);
    config.writeString(channel, QStringLiteral("StopTVTime"), TimeText(stopAt));
    config.writeInteger(channel, QStringLiteral("ShowTimeMode"), 2);
    // The channel also goes to air as a stream on the loopback (ffplay udp://127.0.0.1:5600;
    // RAVELLE_DEMO_STREAM_PORT another port); a stream the operator has set since stays as set.
    const int port = qEnvironmentVariableIntValue("RAVELLE_DEMO_STREAM_PORT");
    if (config.readString(channel, QStringLiteral("StreamUrl"), QString()).isEmpty())
        config.writeString(channel, QStringLiteral("StreamUrl"),
                           QStringLiteral("udp://127.0.0.1:%1").arg(port > 0 && port < 65536 ? port : 5600));
    if (!config.save()) {
        std::fputs("ravelle-demo: cannot write the station configuration\n", stderr);
        return 1;
    }

    Station station;
    PrepareStation(station, paths, now);
    TDM dm(paths.programDir + QStringLiteral("ClipBaseM.dat"));
    if (!dm.connected()) {
        std::fprintf(stderr, "ravelle-demo: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    if (dm.LoadClipTypes().isEmpty())
        dm.ClipTypeCommand(0, QStringLiteral("演示"));
    QList<int> ids;
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QString::fromUtf8(kClips[i].name);
        if (dm.ClipNameExists(name))
            continue;
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = QStringLiteral("演示");
        clip.FileName = files[i];
        clip.Duration = kClipSeconds;
        clip.TotalFrame = kClipSeconds * 25;
        clip.Videofmt = QStringLiteral("MPEG2");
        if (const std::optional<int> id = dm.InsertClip(clip))
            ids << *id;
    }
    if (ids.size() == files.size()) {
        // A fresh library: the last two clips fill between the timed blocks.
        dm.SaveManualList(0, {{ids[2], 0}, {ids[3], 0}});
        OperatorAccounts accounts(dm);
        QString error;
        const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
        if (accounts.add(QStringLiteral("demo"), password, 1, now).ok)
            dm.SetAutoLogin(QStringLiteral("demo"), password, true);
    }

    // Today: a timed block shortly after start, another a few minutes later,
    // the playlist filling in between, and the stop picture after the timed stop.
    bool exact = false;
    const int firstBlock = qEnvironmentVariableIntValue("RAVELLE_DEMO_FIRST_BLOCK", &exact);
    const QTime first = exact && firstBlock > 0 ? now.time().addSecs(firstBlock) : soon(now.time(), 30);
    const QTime second = first.addSecs(3 * 60);
    ProgramSchedule program{scheduleRow(QString::fromUtf8(kClips[0].name), 0, first, files[0]),
                            scheduleRow(QString::fromUtf8(kClips[1].name), 2, {}, files[1]),
                            scheduleRow(QString::fromUtf8(kClips[1].name), 0, second, files[1]),
                            scheduleRow(QString::fromUtf8(kClips[0].name), 2, {}, files[0])};
    AppendEndRow(program, false);
    ComputeTimes(program);
    SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, QStringLiteral(".lst"), now.date()), now);

    OsdEntry crawl;
    crawl.StartTime = TimeText(first.addSecs(10));
    crawl.Mode = kOsdTimeMode;
    crawl.Seconds = QStringLiteral("90");
    crawl.Passes = QStringLiteral("0");
    crawl.Content = QStringLiteral("【快讯】演示频道正在按节目单自动播出，定时节目准点开播。");
    crawl.Kind = QStringLiteral("0");
    SaveOsdSchedule({crawl}, ScheduleFileName(station, 0, 0, 0, true, QStringLiteral(".osd"), now.date()));

    std::printf("demo station: timed blocks at %s and %s, timed stop at %s\n", qPrintable(TimeText(first)),
                qPrintable(TimeText(second)), qPrintable(TimeText(stopAt)));
    return 0;
}
