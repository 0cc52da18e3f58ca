// The crawl at speed 2 (20 ms a pixel) over an output window: how evenly the
// crawl thread steps and how much processor time the library takes.
// Usage: crawl_bench [seconds]   (default 60; needs a display for real windows)
#include "Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Sums the CPU time of every thread in the process, as seconds with a fractional part.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The argument is clamped to at least one second, so a non-numeric argument (atoi gives 0)
    // runs for one second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    const QList<QScreen *> screens = QGuiApplication::screens();
    // Uses the second screen when there is one, otherwise a 1920x1080 rectangle at the origin.
    const QRect monitor = screens.size() > 1 ? screens.at(1)->geometry() : QRect(0, 0, 1920, 1080);
    QWidget output(nullptr, Qt::FramelessWindowHint);
    output.setGeometry(monitor);
    QPalette palette = output.palette();
    palette.setColor(QPalette::Window, QColor(0, 120, 0));
    output.setPalette(palette);
    output.setAutoFillBackground(true);
    output.show();
    // The host window is never shown; only its native id goes to InitOSDRm, while the crawl is
    // drawn into the output window.
    QWidget host;

    vestra::Library library({.configPath = QString(), .runCrawlThread = true});
    library.InitOSDRm(host.winId(), true, true);
    library.SetHandleOSDRm(output.winId());
    library.SetScrollFontPropertyRm(1, QStringLiteral("WenQuanYi Micro Hei"), 40, 0xFFFFFF);
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("滚动字幕 Crawl text %1 — ").arg(i);
    library.SetScrollTextOSDRm(1, &text, 1000, 2);

    // Measure once the text is inside the band.
    QTimer::singleShot(1000, [&] {
        // Step statistics are reset one second in, so the startup steps do not count.
        library.crawl().resetStepTiming();
        const double cpuStart = processCpuSeconds();
        const double threadStart = library.crawl().stepTiming().threadCpuSeconds;
        // cpuStart and threadStart are copied into the inner lambda because the outer lambda's
        // locals are gone when it fires; library and monitor live in main until exec returns.
        QTimer::singleShot(seconds * 1000, [&, cpuStart, threadStart] {
            const vestra::StepTiming t = library.crawl().stepTiming();
            const double cpu = processCpuSeconds() - cpuStart;
            std::printf("crawl at speed 2 over %dx%d for %d s (%s)\n", monitor.width(), monitor.height(), seconds,
                        qPrintable(QGuiApplication::platformName()));
            std::printf("  steps:               %lld\n", t.steps);
            std::printf("  step interval:       mean %.3f ms, standard deviation %.3f ms\n", t.meanMs,
                        std::sqrt(t.varianceMs2));
            std::printf("  crawl thread CPU:    %.3f s\n", t.threadCpuSeconds - threadStart);
            std::printf("  library CPU (process, both threads): %.3f s = %.1f %% of one core\n", cpu,
                        100.0 * cpu / seconds);
            // The overlay is released before the event loop quits.
            library.FreeOSDRm();
            QApplication::quit();
        });
    });
    return QApplication::exec();
}
