// Start-up time of the station, from starting the process to its main window
// on screen, in the configurations the station runs:
//   - one 1920x1080 offscreen monitor, 1 and 10 channels: no output device, so
//     GStreamer is never started and no output or overlay window is made;
//   - the two-monitor X display (run under scripts/virtual-display.sh), one
//     channel: to the main window shown, and on to the output window with the
//     overlay library over it, the channel's player made on it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

const char *kScreens = R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
  "screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
               "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Times {
    double mainWindow = -1;  // ms to "main window shown"
    double output = -1;      // ms to "output window and overlays up"; -1 when not waited for or not reached
};

Times timeOneStart(const QString &program, const QTemporaryDir &dir, bool offscreen)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAVELLE_HOME", dir.filePath("home"));
    env.insert("RAVELLE_SYSDIR", dir.filePath("sys"));
    env.insert("RAVELLE_HIVE", dir.filePath("registry.hive"));
    env.insert("RAVELLE_REPORT_STARTUP", "1");
    if (offscreen)
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + dir.filePath("screens.json"));
    else
        env.remove("QT_QPA_PLATFORM");
    QProcess station;
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::SeparateChannels);

    QElapsedTimer clock;
    clock.start();
    station.start(program, {});
    QByteArray out;
    Times times;
    while (station.waitForReadyRead(30000)) {
        out += station.readAllStandardOutput();
        if (times.mainWindow < 0 && out.contains("main window shown")) {
            times.mainWindow = double(clock.nsecsElapsed()) / 1e6;
            if (offscreen)
                break;
        }
        if (out.contains("output window and overlays up")) {
            times.output = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    ::kill(pid_t(station.processId()), SIGTERM);
    if (!station.waitForFinished(15000))
        station.kill();
    station.waitForFinished();
    return times;
}

void printRow(const char *configuration, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-62s %9.1f %9.1f %9.1f\n", configuration, times.front(), times[times.size() / 2], times.back());
}

bool prepare(const QTemporaryDir &dir, int channels)
{
    return dir.isValid() && QDir().mkpath(dir.filePath("sys")) && writeFile(dir.filePath("screens.json"), kScreens) &&
           writeFile(dir.filePath("sys/Mult_Hd.ini"),
                     QByteArray("[Common]\r\nChannels=") + QByteArray::number(channels) + "\r\n");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(STATION_PROGRAM);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    std::printf("start-up, %d runs each (ms)\n", runs);
    std::printf("%-62s %9s %9s %9s\n", "configuration", "min", "median", "max");
    for (int channels : {1, 10}) {
        QTemporaryDir dir;
        if (!prepare(dir, channels)) {
            std::fputs("cannot prepare a station folder\n", stderr);
            return 1;
        }
        timeOneStart(program, dir, true);  // warm caches and create the station's folders
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const Times t = timeOneStart(program, dir, true);
            if (t.mainWindow < 0) {
                std::fprintf(stderr, "the station did not show its main window (%d channels)\n", channels);
                return 1;
            }
            times.push_back(t.mainWindow);
        }
        const QByteArray row = QByteArray("offscreen 1 monitor, no output device, ") + QByteArray::number(channels) +
                               (channels == 1 ? " channel: main window" : " channels: main window");
        printRow(row.constData(), times);
    }

    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("two monitors: skipped (no DISPLAY; run under scripts/virtual-display.sh)");
        return 0;
    }
    QTemporaryDir dir;
    if (!prepare(dir, 1)) {
        std::fputs("cannot prepare a station folder\n", stderr);
        return 1;
    }
    timeOneStart(program, dir, false);
    std::vector<double> shown, output;
    for (int i = 0; i < runs; ++i) {
        const Times t = timeOneStart(program, dir, false);
        if (t.mainWindow < 0 || t.output < 0) {
            std::fputs("two monitors: the station did not bring up its output window (is the display two monitors?)\n", stderr);
            return 1;
        }
        shown.push_back(t.mainWindow);
        output.push_back(t.output);
    }
    printRow("X display 2 monitors, 1 channel: main window", shown);
    printRow("X display 2 monitors, 1 channel: output window + overlays up", output);
    return 0;
}
