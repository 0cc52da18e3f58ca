#include "app/VodChannelPlayer.h"

#include "player/DSVodPlayer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};  // the player's own deck service wants polling
constexpr std::chrono::milliseconds kCloseWait{3000};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

LiveFeed feedOf(const std::optional<LiveSourceFeed> &feed)
{
    if (!feed)
        return LiveFeed::NotLive;
    switch (*feed) {
    case LiveSourceFeed::Waiting:
        return LiveFeed::Waiting;
    case LiveSourceFeed::Receiving:
        return LiveFeed::Receiving;
    case LiveSourceFeed::NoData:
        return LiveFeed::NoData;
    }
    return LiveFeed::NotLive;
}

}  // namespace

// Shared by the adapter (interface thread) and the channel's thread. The
// player is the thread's alone; everything else is guarded by mutex.
struct VodChannelPlayer::Channel {
    using Command = std::function<void(Channel &)>;

    std::unique_ptr<TDSVodPlayer> player;
    bool openFailed = false;  // channel thread only: the commands of a failed open are void

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Command> commands;
    bool quit = false;
    bool finished = false;  // the thread has let go of the player
    std::condition_variable finishedChanged;
    quint64 sent = 0;
    quint64 done = 0;
    quint64 lastPlay = 0;        // the number of the last Play sent
    qint64 busySinceMs = 0;      // a command is running since then; 0 when idle
    bool busyOpening = false;
    bool replaced = false;       // a fresh player after a stuck one: it stands for a clip that ended

    // What the thread last saw, or, while commands wait, what they are to bring.
    TSigmaStates state = F_CLOSED;
    qint64 length = 0;
    qint64 position = 0;
    bool changePending = false;
    bool playedToEnd = true;
    qint64 lastChangeMs = 0;
    int outFormat = -1;
    std::uint32_t colorKey = 0;
    LiveFeed onAirFeed = LiveFeed::NotLive;
    LiveFeed preparedFeed = LiveFeed::NotLive;
    PlayerResult failedOpen;

    // Interface thread.
    void send(Command command, bool opening = false)
    {
        std::lock_guard lock(mutex);
        commands.push_back([command = std::move(command), opening](Channel &c) {
            {
                std::lock_guard busy(c.mutex);
                c.busyOpening = opening;
            }
            command(c);
        });
        ++sent;
        wake.notify_one();
    }

    // Channel thread: reads the player and publishes it once no command waits.
    void publish(bool commandDone)
    {
        TDSVodPlayer &p = *player;
        const TSigmaStates seen = p.MediaState();
        const qint64 seenLength = p.MediaLength();
        const qint64 seenPosition = p.Position();
        const bool seenPending = p.ChangePending();
        const bool seenEnded = p.PlayedToEnd();
        const qint64 seenChange = p.LastChangeMs();
        const int seenFormat = p.OutFormat();
        const std::uint32_t seenKey = p.OverlayColorKey();
        const LiveFeed seenOnAirFeed = feedOf(p.OnAirFeed());
        const LiveFeed seenPreparedFeed = feedOf(p.PreparedFeed());
        std::lock_guard lock(mutex);
        if (commandDone) {
            ++done;
            busySinceMs = 0;
            busyOpening = false;
            finishedChanged.notify_all();
        }
        if (done != sent)
            return;
        state = replaced ? F_ENDED : seen;
        length = seenLength;
        position = seenPosition;
        changePending = seenPending;
        playedToEnd = replaced || seenEnded;
        lastChangeMs = seenChange;
        outFormat = seenFormat;
        colorKey = seenKey;
        onAirFeed = seenOnAirFeed;
        preparedFeed = seenPreparedFeed;
    }

    // Channel thread.
    void run()
    {
        for (;;) {
            Command command;
            {
                std::unique_lock lock(mutex);
                wake.wait_for(lock, kPollInterval, [this] { return quit || !commands.empty(); });
                if (quit)
                    break;
                if (!commands.empty()) {
                    command = std::move(commands.front());
                    commands.pop_front();
                    busySinceMs = nowMs();
                }
            }
            if (command)
                command(*this);
            publish(bool(command));
        }
        player.reset();  // its teardown, here too
        std::lock_guard lock(mutex);
        finished = true;
        finishedChanged.notify_all();
    }
};

VodChannelPlayer::VodChannelPlayer(std::unique_ptr<TDSVodPlayer> player, PlayerMaker makePlayer)
    : makePlayer_(std::move(makePlayer))
{
    start(std::move(player));
}

void VodChannelPlayer::start(std::unique_ptr<TDSVodPlayer> player)
{
    if (!levels_) {
        playerNumber_ = player->PlayerNumber();
        levels_ = player->Levels();
    }
    driverOK_ = player->DriverOK();
    channel_ = std::make_shared<Channel>();
    channel_->outFormat = player->OutFormat();
    channel_->colorKey = player->OverlayColorKey();
    channel_->player = std::move(player);
    std::thread([channel = channel_] { channel->run(); }).detach();
}

VodChannelPlayer::~VodChannelPlayer()
{
    std::unique_lock lock(channel_->mutex);
    channel_->commands.clear();
    channel_->commands.push_back([](Channel &c) { c.player->Close(); });
    ++channel_->sent;
    channel_->wake.notify_one();
    // The close runs first; then the thread lets the player go.
    channel_->finishedChanged.wait_for(lock, kCloseWait, [this] { return channel_->done == channel_->sent; });
    channel_->quit = true;
    channel_->wake.notify_one();
    // A thread held by a file that never answers is left behind; it lets go
    // of its player whenever the file answers.
    channel_->finishedChanged.wait_for(lock, kCloseWait, [this] { return channel_->finished; });
}

int VodChannelPlayer::DriverOK() const
{
    return driverOK_;
}

int VodChannelPlayer::Open(const QString &file)
{
    replaceIfStuck();
    if (driverOK_ == -1)
        return PlayerFailureCode(PlayerFailure::NoOutput);
    if (file.trimmed().isEmpty())
        return PlayerFailureCode(PlayerFailure::NoFile);
    {
        std::lock_guard lock(channel_->mutex);
        channel_->failedOpen = {};
        channel_->replaced = false;
        channel_->state = F_READY;
        channel_->length = 0;
        channel_->position = 0;
    }
    openedLast_ = file;
    channel_->send(
        [file](Channel &c) {
            c.player->setFileName(file);
            c.openFailed = c.player->Open() < 0;
            if (c.openFailed) {
                std::lock_guard lock(c.mutex);
                c.failedOpen = c.player->LastResult();
            }
        },
        true);
    return 0;
}

void VodChannelPlayer::Play()
{
    {
        std::lock_guard lock(channel_->mutex);
        channel_->state = F_PLAYING;
        channel_->lastPlay = channel_->sent + 1;
    }
    channel_->send([](Channel &c) {
        if (!c.openFailed)
            c.player->Play();
    });
}

void VodChannelPlayer::Pause()
{
    {
        std::lock_guard lock(channel_->mutex);
        if (channel_->state == F_PLAYING || channel_->state == F_ENDED)
            channel_->state = F_PAUSED;
    }
    channel_->send([](Channel &c) {
        if (!c.openFailed)
            c.player->Pause();
    });
}

void VodChannelPlayer::Close()
{
    {
        std::lock_guard lock(channel_->mutex);
        channel_->replaced = false;
        channel_->state = F_CLOSED;
        channel_->length = 0;
        channel_->position = 0;
    }
    channel_->send([](Channel &c) {
        c.openFailed = false;
        c.player->Close();
    });
}

TSigmaStates VodChannelPlayer::MediaState()
{
    replaceIfStuck();
    std::lock_guard lock(channel_->mutex);
    return channel_->state;
}

qint64 VodChannelPlayer::MediaLength() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->length;
}

qint64 VodChannelPlayer::Position() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->position;
}

void VodChannelPlayer::SetPosition(qint64 ms)
{
    if (ms == 0)
        return;
    bool joining = false;
    {
        std::lock_guard lock(channel_->mutex);
        joining = channel_->state == F_READY;
        channel_->position = ms;
    }
    const qint64 askedMs = nowMs();
    channel_->send([ms, joining, askedMs](Channel &c) {
        // A clip sought between its Open and its Play joins its entry in
        // progress: it goes on from where its set time puts it now, the time
        // its Open took here included.
        const qint64 at = joining ? ms + (nowMs() - askedMs) : ms;
        // The length is known only here: a position past the end is no seek.
        const int length = c.player->MediaLength();
        if (!c.openFailed && (length <= 0 || at < length))
            c.player->setPosition(int(at));
    });
}

void VodChannelPlayer::SetVolume(int volume)
{
    channel_->send([volume](Channel &c) { c.player->setVolume(volume); });
}

void VodChannelPlayer::SetAudioTrack(int track)
{
    channel_->send([track](Channel &c) { c.player->setAudioTrack(track); });
}

int VodChannelPlayer::OutFormat() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->outFormat;
}

std::uint32_t VodChannelPlayer::OverlayColorKey() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->colorKey;
}

void VodChannelPlayer::Prepare(const QString &file, const QDateTime &startAt)
{
    const qint64 startAtMs = startAt.isValid() ? startAt.toMSecsSinceEpoch() : 0;
    channel_->send([file, startAtMs](Channel &c) { c.player->Prepare(file, startAtMs); });
}

bool VodChannelPlayer::ChangePending() const
{
    std::lock_guard lock(channel_->mutex);
    // A Play on its way has not changed anything yet.
    return channel_->changePending || channel_->done < channel_->lastPlay;
}

QDateTime VodChannelPlayer::LastChange() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->lastChangeMs > 0 ? QDateTime::fromMSecsSinceEpoch(channel_->lastChangeMs) : QDateTime();
}

LiveFeed VodChannelPlayer::OnAirFeed()
{
    std::lock_guard lock(channel_->mutex);
    return channel_->onAirFeed;
}

LiveFeed VodChannelPlayer::PreparedFeed()
{
    std::lock_guard lock(channel_->mutex);
    return channel_->preparedFeed;
}

bool VodChannelPlayer::PlayedToEnd() const
{
    std::lock_guard lock(channel_->mutex);
    return channel_->playedToEnd && channel_->done == channel_->sent;
}

PlayerResult VodChannelPlayer::TakeFailedOpen()
{
    replaceIfStuck();
    std::lock_guard lock(channel_->mutex);
    return std::exchange(channel_->failedOpen, PlayerResult());
}

int VodChannelPlayer::CommandsWaiting() const
{
    std::lock_guard lock(channel_->mutex);
    return int(channel_->sent - channel_->done);
}

void VodChannelPlayer::Inspect(std::function<void(TDSVodPlayer &)> look)
{
    channel_->send([look = std::move(look)](Channel &c) { look(*c.player); });
}

// An open held longer than any of the player's own budgets waits on a file
// that does not answer (a dead share, a pipe nobody writes). Its thread is
// left to it; the channel goes on with a fresh player, which has nothing on
// air, so the core moves on to what comes next.
void VodChannelPlayer::ShowStill(const QString &pictureFile)
{
    channel_->send([pictureFile](Channel &c) { c.player->ShowStill(pictureFile); });
}

void VodChannelPlayer::SetStreamFeed(const QString &feedName)
{
    channel_->send([feedName](Channel &c) { c.player->setStreamFeed(feedName); });
}

void VodChannelPlayer::replaceIfStuck()
{
    if (!makePlayer_)
        return;
    {
        std::lock_guard lock(channel_->mutex);
        if (!channel_->busyOpening || channel_->busySinceMs == 0 || nowMs() - channel_->busySinceMs < kStuckMs)
            return;
        channel_->commands.clear();
        channel_->quit = true;
        channel_->wake.notify_one();
    }
    std::unique_ptr<TDSVodPlayer> fresh = makePlayer_();
    if (!fresh)
        return;
    fresh->TakeOverFrom(playerNumber_, levels_);
    qWarning("channel player: %s gave no answer in %lld ms; a fresh player takes the channel on",
             qUtf8Printable(openedLast_), kStuckMs);
    start(std::move(fresh));
    std::lock_guard lock(channel_->mutex);
    channel_->replaced = true;
    channel_->state = F_ENDED;
    channel_->failedOpen = PlayerResult::failure(PlayerFailure::NoData, openedLast_,
                                                 QStringLiteral("no answer in %1 ms").arg(kStuckMs));
}
