#pragma once

#include "playout/ChannelPlayer.h"

#include <QStringList>

#include <utility>

// A player that opens any file the test allows and reports whatever state the
// test sets; it keeps what it was asked to do.
class FakeChannelPlayer final : public ChannelPlayer {
public:
    int driverOk = 1;
    TSigmaStates state = F_CLOSED;
    qint64 length = 60000;
    qint64 position = 0;
    int volume = -1;
    int track = -1;
    QStringList opened;      // every Open, in order
    QStringList prepared;    // every Prepare, in order ("" drops)
    QList<QDateTime> preparedAt;
    bool changePending = false;  // what ChangePending and LastChange report
    QDateTime lastChange;
    QStringList failing;     // files whose Open fails
    bool playedToEnd = true;   // what PlayedToEnd reports
    PlayerResult failedOpen;   // what the next TakeFailedOpen reports (once)
    int closes = 0;
    LiveFeed feedOnOpen = LiveFeed::Receiving;  // what a live source (a URL) reports once opened
    LiveFeed onAirFeed = LiveFeed::NotLive;     // what a live source on air reports
    LiveFeed preparedFeed = LiveFeed::NotLive;  // and the one prepared

    int DriverOK() const override { return driverOk; }
    int Open(const QString &file) override
    {
        opened << file;
        if (failing.contains(file))
            return -3;
        state = F_READY;
        onAirFeed = file.contains(QStringLiteral("://")) ? feedOnOpen : LiveFeed::NotLive;
        return 0;
    }
    void Play() override { state = F_PLAYING; }
    void Pause() override { state = F_PAUSED; }
    void Close() override
    {
        ++closes;
        state = F_CLOSED;
    }
    TSigmaStates MediaState() override { return state; }
    qint64 MediaLength() const override { return length; }
    qint64 Position() const override { return position; }
    void SetPosition(qint64 ms) override { position = ms; }
    void SetVolume(int v) override { volume = v; }
    void SetAudioTrack(int t) override { track = t; }
    int OutFormat() const override { return 0; }
    std::uint32_t OverlayColorKey() const override { return 0x100010; }
    void Prepare(const QString &file, const QDateTime &startAt) override
    {
        prepared << file;
        preparedAt << startAt;
    }
    bool ChangePending() const override { return changePending; }
    QDateTime LastChange() const override { return lastChange; }
    LiveFeed OnAirFeed() override { return onAirFeed; }
    LiveFeed PreparedFeed() override { return preparedFeed; }
    bool PlayedToEnd() const override { return playedToEnd; }
    PlayerResult TakeFailedOpen() override { return std::exchange(failedOpen, PlayerResult()); }

    QString lastOpened() const { return opened.isEmpty() ? QString() : opened.last(); }
};
