#include "app/VodChannelPlayer.h"

#include "player/DSVodPlayer.h"

int VodChannelPlayer::DriverOK() const { return player_.DriverOK(); }

int VodChannelPlayer::Open(const QString &file)
{
    player_.setFileName(file);
    return player_.Open();
}

void VodChannelPlayer::Play() { player_.Play(); }
void VodChannelPlayer::Pause() { player_.Pause(); }
void VodChannelPlayer::Close() { player_.Close(); }
TSigmaStates VodChannelPlayer::MediaState() { return player_.MediaState(); }
qint64 VodChannelPlayer::MediaLength() const { return player_.MediaLength(); }
qint64 VodChannelPlayer::Position() const { return player_.Position(); }
void VodChannelPlayer::SetPosition(qint64 ms) { player_.setPosition(int(ms)); }
void VodChannelPlayer::SetVolume(int volume) { player_.setVolume(volume); }
void VodChannelPlayer::SetAudioTrack(int track) { player_.setAudioTrack(track); }
int VodChannelPlayer::OutFormat() const { return player_.OutFormat(); }
std::uint32_t VodChannelPlayer::OverlayColorKey() const { return player_.OverlayColorKey(); }

void VodChannelPlayer::Prepare(const QString &file, const QDateTime &startAt)
{
    player_.Prepare(file, startAt.isValid() ? startAt.toMSecsSinceEpoch() : 0);
}

bool VodChannelPlayer::ChangePending() const { return player_.ChangePending(); }

QDateTime VodChannelPlayer::LastChange() const
{
    const qint64 ms = player_.LastChangeMs();
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

namespace {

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

LiveFeed VodChannelPlayer::OnAirFeed() { return feedOf(player_.OnAirFeed()); }
LiveFeed VodChannelPlayer::PreparedFeed() { return feedOf(player_.PreparedFeed()); }
