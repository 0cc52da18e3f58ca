#pragma once

#include "playout/ChannelPlayer.h"

class TDSVodPlayer;

// The playout core's view of a channel's player component.
class VodChannelPlayer final : public ChannelPlayer {
public:
    explicit VodChannelPlayer(TDSVodPlayer &player) : player_(player) {}

    int DriverOK() const override;
    int Open(const QString &file) override;
    void Play() override;
    void Pause() override;
    void Close() override;
    TSigmaStates MediaState() override;
    qint64 MediaLength() const override;
    qint64 Position() const override;
    void SetPosition(qint64 ms) override;
    void SetVolume(int volume) override;
    void SetAudioTrack(int track) override;
    int OutFormat() const override;
    std::uint32_t OverlayColorKey() const override;
    void Prepare(const QString &file, const QDateTime &startAt) override;
    bool ChangePending() const override;
    QDateTime LastChange() const override;
    LiveFeed OnAirFeed() override;
    LiveFeed PreparedFeed() override;

private:
    TDSVodPlayer &player_;
};
