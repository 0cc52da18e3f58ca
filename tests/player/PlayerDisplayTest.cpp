/*
 * Plays fixture clips through the player into a native window that covers the second monitor, and
 * checks what the polling interface reports: state, position, length, tracks, volume gain, open
 * results for bad input and graph reuse. The tests skip without a display that has two screens.
 */
#include "MediaFixtures.h"
#include "PlayerWaits.h"

#include "player/DSVodPlayer.h"
#include "player/Filters.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The output window over the second monitor, as the station makes it.
class PlayerOnOutputWindow : public ::testing::Test {
protected:
    // The window is shown and the event loop is pumped before winId is handed to the player;
    // InitDevice and DriverOK must both succeed before any test body runs.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two-monitor display";
        const QRect monitor = QGuiApplication::screens().at(1)->geometry();
        window = std::make_unique<QWidget>();
        window->setWindowFlags(Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_NativeWindow);
        window->setStyleSheet(QStringLiteral("background: black"));
        window->setGeometry(monitor);
        window->show();
        Pump(300);
        player = std::make_unique<TDSVodPlayer>();
        player->setHdmiHandle(qint64(window->winId()));
        ASSERT_TRUE(player->InitDevice());
        ASSERT_EQ(player->DriverOK(), 0);
    }

    // Distinct colours in the middle of the output monitor.
    int coloursOnOutput(const QString &saveAs)
    {
        // Grabs the whole monitor and saves it under RAVELLE_SCREENSHOTS. It then samples every
        // 16th pixel in both directions and keeps the top four bits of each channel, so near
        // shades merge: a 1920x1080 monitor gives 120x68 samples, and an all-black window counts
        // as one colour.
        const QRect monitor = QGuiApplication::screens().at(1)->geometry();
        const QImage shot = QGuiApplication::screens().at(1)->grabWindow(0, 0, 0, monitor.width(), monitor.height()).toImage();
        QDir().mkpath(QStringLiteral(RAVELLE_SCREENSHOTS));
        shot.save(QStringLiteral(RAVELLE_SCREENSHOTS "/") + saveAs);
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 16)
            for (int x = 0; x < shot.width(); x += 16)
                colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        return int(colours.size());
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<TDSVodPlayer> player;
};

TEST_F(PlayerOnOutputWindow, PlaysTheClipIntoTheWindowAndEndsByPolling)
{
    player->setFileName(MediaFixture(Media::Mpeg2Pal));
    ASSERT_EQ(player->Open(), 0);
    // Open alone leaves the clip at F_READY with a length of about 3000 ms and one track; it takes
    // Play to start it.
    EXPECT_EQ(player->FileFormatEx(), 2);
    EXPECT_NEAR(player->MediaLength(), 3000, 100);
    EXPECT_EQ(player->MediaState(), F_READY);
    EXPECT_EQ(player->TotalTrack(), 1);

    player->Play();
    EXPECT_EQ(WaitForState(*player, F_PLAYING, 2000), F_PLAYING);
    Pump(500);
    EXPECT_GT(coloursOnOutput(QStringLiteral("player-hd-output.png")), 6) << "the test picture fills the output monitor";

    player->Pause();
    EXPECT_EQ(player->MediaState(), F_PAUSED);
    // While paused, the position may drift by at most 40 ms over 300 ms of event processing.
    const int pausedAt = player->Position();
    Pump(300);
    EXPECT_NEAR(player->Position(), pausedAt, 40);

    player->setPosition(1);  // seeks to the start and runs, even from pause
    EXPECT_EQ(player->MediaState(), F_PLAYING);
    EXPECT_LT(player->Position(), 500);

    // The clock starts just after the seek to the start, so at least 1500 ms of the roughly 3000
    // ms clip must pass before F_ENDED, and the final position must lie within 500 ms of the
    // length.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitForState(*player, F_ENDED, 5000), F_ENDED);
    EXPECT_GT(clock.elapsed(), 1500) << "ended within 500 ms of the length, not earlier";
    EXPECT_GE(player->Position(), player->MediaLength() - 500);
}

TEST_F(PlayerOnOutputWindow, VolumeReachesTheSoundOutput)
{
    player->setFileName(MediaFixture(Media::Mpeg1));
    ASSERT_EQ(player->Open(), 0);
    MediaGraph *graph = player->Graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_DOUBLE_EQ(GraphAudioGain(graph->pipeline()), 1.0);

    // Volume 50 maps to level -752, and the graph gain is 10^(level/2000), here about 0.42; 101
    // and -1 are out of range and leave the volume at 50.
    player->setVolume(50);
    EXPECT_EQ(player->AudioLevel(), -752);
    EXPECT_NEAR(GraphAudioGain(graph->pipeline()), std::pow(10.0, -752 / 2000.0), 1e-6);
    player->setVolume(101);
    player->setVolume(-1);
    EXPECT_EQ(player->Volume(), 50);
    // Mute sets the level to -10000 and the gain to exactly 0; unmuting restores the level of the
    // stored volume.
    player->setMute(true);
    EXPECT_EQ(player->AudioLevel(), -10000);
    EXPECT_EQ(GraphAudioGain(graph->pipeline()), 0.0);
    player->setMute(false);
    EXPECT_EQ(player->AudioLevel(), -752);
}

TEST_F(PlayerOnOutputWindow, BadInputFailsFastAndTheNextFileOpens)
{
    QTemporaryDir dir;
    const QString text = TextNamedLikeMedia(dir);
    ASSERT_FALSE(text.isEmpty());
    struct Case {
        QString name;
        int result;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.mpg")), -200},
        {QStringLiteral("   "), -200},
        {text, -5},
        {MediaFixture(Media::Corrupt), -5},
        {MediaFixture(Media::Wave), -5},  // no picture for the output
    };
    // Each case must fail within 6 s with its own code: -200 for a missing or blank name, -5 for
    // files that exist but do not play as video. The good file afterwards shows that no failure
    // leaves the player stuck.
    for (const Case &c : cases) {
        QElapsedTimer clock;
        clock.start();
        player->setFileName(c.name);
        EXPECT_EQ(player->Open(), c.result) << c.name.toStdString();
        EXPECT_LT(clock.elapsed(), 6000) << c.name.toStdString();
    }
    player->setFileName(MediaFixture(Media::Mpeg1));
    EXPECT_EQ(player->Open(), 0);
    player->Play();
    EXPECT_EQ(WaitForState(*player, F_PLAYING, 2000), F_PLAYING);
}

// A second Open of the file already open keeps the same graph and puts the player back to F_READY.
// Only Close drops the graph, so the Open after it builds a new one and returns 0.
TEST_F(PlayerOnOutputWindow, SameFileReopensWithoutRebuildingAndCloseRebuilds)
{
    player->setFileName(MediaFixture(Media::H264Ts));
    ASSERT_EQ(player->Open(), 0);
    EXPECT_EQ(player->FileFormatEx(), 207);
    MediaGraph *first = player->Graph();
    player->Play();
    WaitForState(*player, F_PLAYING, 2000);

    EXPECT_EQ(player->Open(), 207);  // the stored class comes back
    EXPECT_EQ(player->Graph(), first);
    EXPECT_EQ(player->MediaState(), F_READY);

    player->Close();
    EXPECT_EQ(player->MediaState(), F_CLOSED);
    EXPECT_EQ(player->Graph(), nullptr);
    EXPECT_EQ(player->Open(), 0);
    EXPECT_NE(player->Graph(), nullptr);
}

TEST_F(PlayerOnOutputWindow, TwoAudioTracksPlayTogether)
{
    player->setFileName(MediaFixture(Media::Mpeg1TwoAudio));
    player->setAudioTrack(1);  // no graph yet: lost
    EXPECT_EQ(player->AudioTrack(), 0);
    ASSERT_EQ(player->Open(), 0);
    EXPECT_EQ(player->TotalTrack(), 2);
    // Once Open has found two tracks, selecting track 1 holds.
    player->setAudioTrack(1);
    EXPECT_EQ(player->AudioTrack(), 1);
    player->Play();
    EXPECT_EQ(WaitForState(*player, F_PLAYING, 2000), F_PLAYING);
}

}  // namespace
