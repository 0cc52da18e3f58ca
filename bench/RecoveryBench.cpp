// recovery_bench: the real station on the test display, on air with a timed
// clip of coloured segments, is killed (SIGKILL) and started again at once;
// prints the time from the kill to the first frame of the clip back on the
// output monitor, and where in the clip that frame is against its set time.
// Usage: recovery_bench [runs]
#include "support/SegmentStation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("recovery_bench: needs a two-monitor display (scripts/virtual-display.sh)\n", stderr);
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<qint64> killToFrame;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir films;
        SegmentStation station(QStringLiteral(STATION_DIR));
        const QTime t = QTime::currentTime().addSecs(12);
        QString error;
        if (!station.prepare(QDateTime(QDate::currentDate(), QTime(t.hour(), t.minute(), t.second())), 30, &error)) {
            std::fprintf(stderr, "recovery_bench: %s\n", qPrintable(error));
            return 1;
        }
        QProcess first;
        station.start(first);
        if (!SegmentStation::waitForShown(first)) {
            std::fputs("recovery_bench: the station did not start\n", stderr);
            return 1;
        }
        SleepUntil(station.setTime().addSecs(8 + run));
        OutputFilm film;
        film.start(films.filePath("film.rgb"), 6);
        SleepUntil(station.setTime().addSecs(9 + run));
        ::kill(pid_t(first.processId()), SIGKILL);
        const qint64 killMs = QDateTime::currentMSecsSinceEpoch();
        first.waitForFinished(10000);
        QProcess second;
        station.start(second);
        const std::vector<FilmedFrame> frames = film.frames();
        const auto back = std::find_if(frames.begin(), frames.end(),
                                       [killMs](const FilmedFrame &f) { return f.wallMs > killMs && f.segment >= 0; });
        if (back == frames.end()) {
            std::printf("run %d: the clip did not come back within the film\n", run + 1);
        } else {
            const qint64 position = back->wallMs - station.setTime().toMSecsSinceEpoch();
            std::printf("run %d: kill to first frame %lld ms; that frame is second %d of the clip, %lld ms after its set time\n",
                        run + 1, static_cast<long long>(back->wallMs - killMs), back->segment,
                        static_cast<long long>(position));
            killToFrame.push_back(back->wallMs - killMs);
        }
        second.waitForReadyRead(1000);
        ::kill(pid_t(second.processId()), SIGTERM);
        second.waitForFinished(20000);
    }
    if (!killToFrame.empty()) {
        std::sort(killToFrame.begin(), killToFrame.end());
        std::printf("kill to first frame back: median %lld ms, worst %lld ms over %zu runs\n",
                    static_cast<long long>(killToFrame[killToFrame.size() / 2]), static_cast<long long>(killToFrame.back()),
                    killToFrame.size());
    }
    return 0;
}
