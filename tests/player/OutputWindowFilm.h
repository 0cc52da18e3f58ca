#pragma once

#include "PlayerWaits.h"
#include "ScreenFilm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <memory>

// An output window over the second monitor and a film of its middle, for
// tests that play colour clips into it. Without a second monitor ready()
// is false and the test skips.
class OutputWindowFilm {
public:
    OutputWindowFilm()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            return;
        QScreen *screen = QGuiApplication::screens().at(1);
        film = std::make_unique<ScreenFilm>(screen);
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_NativeWindow);
        window->setAttribute(Qt::WA_NoSystemBackground);
        window->setAttribute(Qt::WA_OpaquePaintEvent);
        window->setAttribute(Qt::WA_PaintOnScreen);
        window->setGeometry(screen->geometry());
        window->show();
        Pump(300);
        window->setUpdatesEnabled(false);
    }

    bool ready() const { return window != nullptr; }
    qint64 windowId() const { return qint64(window->winId()); }

    // Films for ms while calling onTick every 100 ms, as the engine's tick asks the player.
    template <typename OnTick>
    void filmFor(int ms, OnTick onTick)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 nextTick = 0;
        while (clock.elapsed() < ms) {
            film->sample();
            if (clock.elapsed() >= nextTick) {
                nextTick += 100;
                onTick();
                QCoreApplication::processEvents();
            }
            QThread::msleep(2);
        }
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<ScreenFilm> film;
};
