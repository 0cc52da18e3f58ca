#pragma once

// Films the output monitor through a relay as the engine runs it: a red clip
// on air, a green live source prepared and cut in at its set time, the source
// killed (the blue filler goes on), restarted (back on the relay).
#include "LiveSender.h"
#include "ScreenFilm.h"

#include "MediaFixtures.h"
#include "player/DSVodPlayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <string>

struct RelayFilmResult {
    bool ran = false;              // the source could be started
    qint64 firstFrameAfterSetMs = -1;
    qint64 fillerAfterLossMs = -1;
    qint64 relayAfterRestartMs = -1;
    qint64 changeNotedAfterSetMs = 0;  // when the player says the relay took the air
    std::vector<ScreenFilm::Seen> seen;
    std::string timeline;
};

inline RelayFilmResult FilmRelay(TDSVodPlayer &player, ScreenFilm &film)
{
    using Seen = ScreenFilm::Seen;
    RelayFilmResult result;
    auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // Films while polling the player every 100 ms as the engine's tick does; until returns true to stop.
    auto filmUntil = [&](qint64 timeoutMs, const std::function<bool()> &tick) {
        QElapsedTimer clock;
        clock.start();
        qint64 nextTick = 0;
        while (clock.elapsed() < timeoutMs) {
            film.sample();
            if (clock.elapsed() >= nextTick) {
                nextTick += 100;
                player.MediaState();
                if (tick())
                    return;
                QCoreApplication::processEvents();
            }
            QThread::msleep(2);
        }
    };
    const int port = freePort();
    const QString url = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    const QStringList source = tsSender(Pattern{"green", 640, 360, 25, true},
                                        {"udpsink", "host=127.0.0.1", QStringLiteral("port=%1").arg(port)});
    Sender sender;

    player.setFileName(ColourClipFixture(ColourClip::RedMpeg2Long));
    if (player.Open() < 0)
        return result;
    player.Play();
    filmUntil(600, [] { return false; });

    sender.start(source);
    if (!sender.started())
        return result;
    const qint64 setAt = now() + 2500;
    player.Prepare(url, setAt);
    filmUntil(4000, [&] {
        if (now() < setAt)
            return false;
        player.setFileName(url);
        player.Open();
        player.Play();
        result.changeNotedAfterSetMs = player.LastChangeMs() - setAt;
        return true;
    });
    // On air, the filler is prepared for a failure, as the engine does.
    player.Prepare(ColourClipFixture(ColourClip::BlueMpeg2));
    filmUntil(1500, [] { return false; });

    sender.stop();
    const qint64 lostAt = now();
    filmUntil(3000, [&] {
        if (player.OnAirFeed() != LiveSourceFeed::NoData)
            return false;
        player.setFileName(ColourClipFixture(ColourClip::BlueMpeg2));
        player.Open();
        player.Play();
        player.Prepare(url);
        return true;
    });
    filmUntil(500, [] { return false; });

    sender.start(source);
    const qint64 restartedAt = now();
    filmUntil(10000, [&] {
        if (player.PreparedFeed() != LiveSourceFeed::Receiving)
            return false;
        player.setFileName(url);
        player.Open();
        player.Play();
        return true;
    });
    filmUntil(800, [] { return false; });
    player.Close();
    result.ran = true;

    result.seen = film.sequence();
    result.timeline = film.timeline();
    int greens = 0;
    bool blueSeen = false;
    for (const ScreenFilm::Run &run : film.runs()) {
        if (run.seen == Seen::Green && ++greens == 1)
            result.firstFrameAfterSetMs = run.fromMs - setAt;
        if (run.seen == Seen::Blue && greens == 1 && !blueSeen) {
            blueSeen = true;
            result.fillerAfterLossMs = run.fromMs - lostAt;
        }
        if (run.seen == Seen::Green && blueSeen && result.relayAfterRestartMs < 0)
            result.relayAfterRestartMs = run.fromMs - restartedAt;
    }
    return result;
}
