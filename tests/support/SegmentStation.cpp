/*
 * Builds and drives a real one-channel station for end-to-end timing tests. prepare must run
 * before start: it renders a clip whose every second has its own colour and writes a configuration
 * and a schedule into a temporary folder. start then launches the program with environment
 * variables pointing into that folder. OutputFilm grabs a small square of the screen with ffmpeg
 * while the station plays. SegmentOfColour turns each grabbed frame's centre pixel back into the
 * second of the clip it shows, using the same colour table as the clip.
 */
#include "support/SegmentStation.h"

#include "data/ScheduleFiles.h"
#include "data/ScheduleTime.h"
#include "data/Station.h"
#include "data/StationStartup.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace {

// Segment k is red level k % 3, green level (k / 3) % 3, blue level k / 9:
// levels far enough apart to survive the encoder and the colour conversion.
int channelLevel(int index, int step) { return 30 + step * index; }

// Example: k = 14 gives red 30 + 100·2 = 230, green 30 + 100·1 = 130 and blue 30 + 70·1 = 100, the
// same values the geq expression in prepare draws at second 14.
QRgb segmentColour(int k)
{
    return qRgb(channelLevel(k % 3, 100), channelLevel(k / 3 % 3, 100), channelLevel(k / 9, 70));
}

// Segments 0 to 35 are told apart; the blue level reaches 30 + 70·3 = 240 at k = 35.
constexpr int kSegments = 36;
constexpr int kSquare = 64;
const int kOutputCentreX = 1280 + 960;
const int kOutputCentreY = 540;

}  // namespace

SegmentStation::SegmentStation(const QString &stationDir) : stationDir_(stationDir) {}

bool SegmentStation::prepare(const QDateTime &setTime, int clipSeconds, QString *error)
{
    setTime_ = setTime;
    // Both folders live under the temporary directory, which QTemporaryDir removes with this
    // object by default.
    const QString prog = root_.filePath("prog/"), sys = root_.filePath("sys/");
    QDir().mkpath(prog + "media");
    QDir().mkpath(sys);
    // An MPEG-2 program stream, the station's main format: it has no index,
    // so a seek into it has to find its place by the stream's clock.
    const QString clip = prog + "media/segments.mpg";
    // The geq expression must match segmentColour: T is the time in seconds, so second k gets
    // segment k's colour. The rate of 25 frames a second ties in with TotalFrame below.
    const QString video = QStringLiteral("color=c=black:s=320x240:r=25:d=%1,format=gbrp,"
                                         "geq=r='30+100*mod(floor(T),3)':g='30+100*mod(floor(T/3),3)':b='30+70*floor(T/9)'")
                              .arg(clipSeconds);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
                            "anullsrc=r=48000:cl=stereo", "-c:v", "mpeg2video", "-b:v", "2M", "-g", "12", "-pix_fmt",
                            "yuv420p", "-c:a", "mp2", "-b:a", "128k", "-t", QString::number(clipSeconds), "-f", "dvd", clip});
    // Allows two minutes for the encode; a timeout or a nonzero exit puts ffmpeg's error output in
    // error.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        *error = "ffmpeg: " + QString::fromUtf8(ffmpeg.readAllStandardError());
        return false;
    }

    ProfileFile config(sys + "Mult_Hd.ini");
    config.writeInteger("Common", "Channels", 1);
    config.writeString("Channel0", "Title", "Recovery");
    config.writeBool("Channel0", "StartUp", true);
    if (!config.save()) {
        *error = "cannot write the configuration";
        return false;
    }
    StationPaths paths;
    paths.programDir = prog;
    paths.systemDir = sys;
    paths.libraryDir = stationDir_ + "/";
    Station station;
    const QDateTime now = QDateTime::currentDateTime();
    PrepareStation(station, paths, now);
    ScheduleEntry entry;
    entry.Name = "segments";
    entry.Mode = ScheduleModeWords().at(0);
    entry.FixedTime = setTime.time().toString("HH:mm:ss");
    entry.Duration = FormatSeconds(clipSeconds);
    entry.FileName = clip;
    // clipSeconds·25 frames, for example 250 for a 10-second clip, matching the clip's rate of 25.
    entry.TotalFrame = QString::number(clipSeconds * 25);
    entry.Balance = "2";
    ProgramSchedule program{entry};
    AppendEndRow(program, false);
    ComputeTimes(program);
    // Only now's date names the schedule file, and only setTime's time of day is written, so the
    // entry lands in today's schedule whatever date setTime carries.
    if (!SaveProgramSchedule(program, ScheduleFileName(station, 0, 0, 0, true, ".lst", now.date()), now)) {
        *error = "cannot write the schedule";
        return false;
    }
    return true;
}

void SegmentStation::start(QProcess &station, const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAVELLE_HOME", root_.filePath("prog"));
    env.insert("RAVELLE_SYSDIR", root_.filePath("sys"));
    env.insert("RAVELLE_HIVE", root_.filePath("registry.hive"));
    env.insert("RAVELLE_REPORT_STARTUP", "1");
    // Dropped so the program does not inherit an offscreen platform the test process may have set,
    // and draws on the real display.
    env.remove("QT_QPA_PLATFORM");
    // Added last, so extra values override any variable set above.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    station.setProcessEnvironment(env);
    // The program's error output goes straight to the test's, leaving its standard output for
    // waitForShown to read.
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(stationDir_ + "/ravelle", {});
}

bool SegmentStation::waitForShown(QProcess &station)
{
    QByteArray out;
    // Output is gathered across reads so the marker is found even when it arrives split. Each wait
    // allows 30 seconds of silence, and a false return means no marker came in time or the program
    // stopped.
    while (!out.contains("main window shown")) {
        if (!station.waitForReadyRead(30000))
            return false;
        out += station.readAllStandardOutput();
    }
    return true;
}

bool SegmentStation::requestClose() const
{
    QProcess closer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAVELLE_SYSDIR", root_.filePath("sys"));
    closer.setProcessEnvironment(env);
    closer.start(stationDir_ + "/ravelle-close", {});
    // True only if ravelle-close finishes within 10 seconds with exit code 0.
    return closer.waitForFinished(10000) && closer.exitCode() == 0;
}

bool OutputFilm::start(const QString &rawFile, double seconds)
{
    rawFile_ = rawFile;
    // Grabs with wall-clock timestamps at 50 frames a second for int(seconds·50) frames, for
    // example 125 frames for 2.5 seconds. showinfo writes each frame's pts to the error log, and
    // the pixels are written raw as RGB, 3 bytes each.
    ffmpeg_.start("ffmpeg",
                  {"-v", "info", "-y", "-f", "x11grab", "-use_wallclock_as_timestamps", "1", "-framerate", "50",
                   "-video_size", QStringLiteral("%1x%1").arg(kSquare), "-grab_x",
                   QString::number(kOutputCentreX - kSquare / 2), "-grab_y", QString::number(kOutputCentreY - kSquare / 2),
                   "-i", qEnvironmentVariable("DISPLAY"), "-frames:v", QString::number(int(seconds * 50)), "-copyts", "-vf", "showinfo",
                   "-pix_fmt", "rgb24", "-f", "rawvideo", rawFile});
    return ffmpeg_.waitForStarted(5000);
}

std::vector<FilmedFrame> OutputFilm::frames()
{
    std::vector<FilmedFrame> frames;
    // A film that ended while the caller waited has finished already.
    if (ffmpeg_.state() != QProcess::NotRunning && !ffmpeg_.waitForFinished(60000))
        return frames;
    // Read only after ffmpeg has ended, so the log holds every frame's pts line.
    const QString log = QString::fromUtf8(ffmpeg_.readAllStandardError());
    QFile raw(rawFile_);
    if (!raw.open(QIODevice::ReadOnly))
        return frames;
    const QByteArray pixels = raw.readAll();
    // 64·64·3 = 12288 bytes a frame.
    constexpr int frameBytes = kSquare * kSquare * 3;
    // Wall-clock microseconds: the time base of a grab with wall-clock timestamps.
    static const QRegularExpression ptsTime(QStringLiteral(" pts:(\\d+)"));
    qsizetype n = 0;
    // The n-th pts line is paired with the n-th raw frame; the loop stops when the file holds
    // fewer frames than the log lists.
    for (QRegularExpressionMatchIterator it = ptsTime.globalMatch(log); it.hasNext(); ++n) {
        const qint64 micros = it.next().captured(1).toLongLong();
        if ((n + 1) * frameBytes > pixels.size())
            break;
        // The centre pixel sits at row 32, column 32: (32·64 + 32)·3 = 6240 bytes into the frame.
        const auto *centre = reinterpret_cast<const uchar *>(pixels.constData()) + n * frameBytes +
                             (kSquare / 2 * kSquare + kSquare / 2) * 3;
        const QRgb colour = qRgb(centre[0], centre[1], centre[2]);
        frames.push_back({micros / 1000, SegmentOfColour(colour), colour});
    }
    return frames;
}

int SegmentOfColour(QRgb colour)
{
    // Picks the nearest segment by summed absolute channel difference, with ties going to the
    // lower k. For example, (225, 135, 100) is 5 + 5 + 0 = 10 from segment 14 and is taken. A
    // colour more than 75 from every segment gives -1; neighbouring segments differ by at least 70
    // in some channel.
    int best = -1, bestDistance = 1 << 30;
    for (int k = 0; k < kSegments; ++k) {
        const QRgb s = segmentColour(k);
        const int d = std::abs(qRed(s) - qRed(colour)) + std::abs(qGreen(s) - qGreen(colour)) +
                      std::abs(qBlue(s) - qBlue(colour));
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return bestDistance <= 75 ? best : -1;
}

void SleepUntil(const QDateTime &moment)
{
    const qint64 wait = QDateTime::currentDateTime().msecsTo(moment);
    // A moment already past returns at once.
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
}
