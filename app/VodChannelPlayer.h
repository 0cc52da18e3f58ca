#pragma once

#include "playout/ChannelPlayer.h"

#include <functional>
#include <memory>

class OutputLevels;
class TDSVodPlayer;

// The playout core's view of a channel's player component. The player lives
// on a thread of its own: every command goes there without waiting for it,
// and every question is answered from what the thread last saw, so a file
// that takes long to open (or never opens) holds up this channel only. A
// command that has not come back in kStuckMs ends the channel's thread: it
// is left to itself, and a fresh player from makePlayer takes the channel on.
class VodChannelPlayer final : public ChannelPlayer {
public:
    using PlayerMaker = std::function<std::unique_ptr<TDSVodPlayer>()>;

    static constexpr qint64 kStuckMs = 8000;

    // player: set up (window, device) and not yet used by anyone else.
    explicit VodChannelPlayer(std::unique_ptr<TDSVodPlayer> player, PlayerMaker makePlayer = {});
    // Closes the player on its thread and waits a while for it.
    ~VodChannelPlayer() override;
    VodChannelPlayer(const VodChannelPlayer &) = delete;
    VodChannelPlayer &operator=(const VodChannelPlayer &) = delete;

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
    PlayerResult TakeFailedOpen() override;
    bool PlayedToEnd() const override;
    void ShowStill(const QString &pictureFile) override;
    void SetStreamFeed(const QString &feedName) override;

    // Commands sent and not yet done by the channel's thread; for checks.
    int CommandsWaiting() const;
    // Runs look on the channel's thread once the commands sent before it are
    // done; for checks and benchmarks that read the player itself.
    void Inspect(std::function<void(TDSVodPlayer &)> look);

    struct Channel;

private:
    void start(std::unique_ptr<TDSVodPlayer> player);
    void replaceIfStuck();

    PlayerMaker makePlayer_;
    int playerNumber_ = 0;                   // the first player's; every replacement goes on under it
    std::shared_ptr<OutputLevels> levels_;   // likewise
    QString openedLast_;
    int driverOK_ = -1;
    std::shared_ptr<Channel> channel_;
};
