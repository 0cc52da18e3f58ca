// Start-up time of the station: from starting the process to its main window
// on screen, for one channel and for ten, on a single 1920x1080 offscreen
// monitor (a single monitor, so every configured channel gets its page).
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

// Milliseconds until the station reports its main window shown; -1 on failure.
double timeOneStart(const QString &program, const QTemporaryDir &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAVELLE_HOME", dir.filePath("home"));
    env.insert("RAVELLE_SYSDIR", dir.filePath("sys"));
    env.insert("RAVELLE_HIVE", dir.filePath("registry.hive"));
    env.insert("RAVELLE_REPORT_STARTUP", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + dir.filePath("screens.json"));
    QProcess station;
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::SeparateChannels);

    QElapsedTimer clock;
    clock.start();
    station.start(program, {});
    QByteArray out;
    double shownAt = -1;
    while (station.waitForReadyRead(30000)) {
        out += station.readAllStandardOutput();
        if (out.contains("main window shown")) {
            shownAt = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    ::kill(pid_t(station.processId()), SIGTERM);
    if (!station.waitForFinished(15000))
        station.kill();
    station.waitForFinished();
    return shownAt;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(STATION_PROGRAM);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    std::printf("start-up to main window shown, %d runs each (ms)\n", runs);
    std::printf("%-9s %9s %9s %9s\n", "channels", "min", "median", "max");
    for (int channels : {1, 10}) {
        QTemporaryDir dir;
        if (!dir.isValid() || !QDir().mkpath(dir.filePath("sys")) ||
            !writeFile(dir.filePath("screens.json"), kScreens) ||
            !writeFile(dir.filePath("sys/Mult_Hd.ini"), QByteArray("[Common]\r\nChannels=") +
                                                            QByteArray::number(channels) + "\r\n")) {
            std::fputs("cannot prepare a station folder\n", stderr);
            return 1;
        }
        timeOneStart(program, dir);  // warm caches and create the station's folders
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double ms = timeOneStart(program, dir);
            if (ms < 0) {
                std::fprintf(stderr, "the station did not show its main window (%d channels)\n", channels);
                return 1;
            }
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-9d %9.1f %9.1f %9.1f\n", channels, times.front(), times[times.size() / 2], times.back());
    }
    return 0;
}
