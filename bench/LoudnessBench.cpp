// Measures the loudness of an SD programme with stereo audio (MPEG-2 720x576,
// layer 2) and prints what it cost as a share of the programme's duration:
// CPU seconds of every thread of the measurement (one core's work) and wall
// time. Run by hand:
//   build/bench/loudness_bench [seconds of programme, default 120]

#include "LoudnessFixtures.h"

#include "loudness/MeasureClip.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 120;
    std::printf("making a %d s SD programme (first run only)...\n", seconds);
    std::fflush(stdout);
    const QString file = LongSdFixture(seconds);
    if (file.isEmpty()) {
        std::fprintf(stderr, "the programme could not be made (ffmpeg)\n");
        return 1;
    }
    MeasureClip(LoudFixture(LoudClip::Sd24));  // loads the plugins once, outside the figures

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const std::optional<ClipLoudness> measured = MeasureClip(file);
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    if (!measured || !measured->integrated) {
        std::fprintf(stderr, "the programme was not measured\n");
        return 1;
    }
    std::printf("programme: %d s, %.1f LUFS, true peak %.1f dBTP\n", seconds, *measured->integrated,
                measured->truePeak.value_or(0));
    std::printf("CPU:  %.2f s = %.2f %% of its duration (limit 3 %%); a 30-minute programme: %.0f s of one core\n", cpu,
                100.0 * cpu / seconds, cpu / seconds * 1800);
    std::printf("wall: %.2f s = %.2f %% of its duration\n", wallSeconds, 100.0 * wallSeconds / seconds);
    return 0;
}
