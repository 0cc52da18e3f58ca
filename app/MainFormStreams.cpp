// The channels' stream outputs as the main window sees them: the settings the
// parameters dialog changed, and each channel page's stream line.
#include "app/ChannelPage.h"
#include "app/MainForm.h"
#include "data/Station.h"
#include "editors/StreamSettingsText.h"
#include "player/StreamFeedName.h"
#include "playout/ChannelPlayer.h"

#include <QLabel>

// A channel whose stream settings the dialog changed, or whose refused
// settings it replaced, gets them while the station runs.
void TR6400Form::applyChangedStreams(const std::vector<std::pair<StreamSettings, bool>> &before)
{
    if (!services_.applyStreamSettings)
        return;
    const std::vector<TPlayerProperty> &channels = services_.station->channels;
    for (std::size_t k = 0; k < channels.size() && k < before.size(); ++k) {
        const TPlayerProperty &c = channels[k];
        if (c.StreamRefused || (c.Stream == before[k].first && !before[k].second))
            continue;
        services_.applyStreamSettings(int(k), c.Stream);
        // A channel that gained a stream feeds it from its next clip on.
        if (ChannelPlayer *player = channelPlayer(int(k)); player && c.Stream.enabled())
            player->SetStreamFeed(StreamFeedName(int(k)));
    }
}

void TR6400Form::showStreamStates()
{
    const std::vector<TPlayerProperty> &channels = services_.station->channels;
    for (std::size_t k = 0; k < channels_.size() && k < channels.size(); ++k) {
        const TPlayerProperty &record = channels[k];
        StreamState state = services_.streamState ? services_.streamState(int(k)) : StreamState{};
        if (state.kind == StreamState::Kind::Off && record.StreamRefused)
            state = {StreamState::Kind::Refused, 0, StreamRefusalText(*record.StreamRefused, record.Stream)};
        const bool srt = record.Stream.url.startsWith(QLatin1String("srt://"), Qt::CaseInsensitive);
        ShowStreamState(channels_[k].LabelStream, state, srt);
    }
}

// The first channel goes to air on a stream whose settings the start took.
bool TR6400Form::firstChannelStreams() const
{
    const std::vector<TPlayerProperty> &channels = services_.station->channels;
    return !channels.empty() && channels.front().Stream.enabled() && !channels.front().StreamRefused;
}
