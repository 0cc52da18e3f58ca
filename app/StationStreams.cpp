/*
 * Keeps one stream output for each channel whose settings are enabled, in a map keyed by channel.
 * start() walks every channel index that could have a stream or already has an output. It ends the
 * outputs whose stream is now off and leaves those with unchanged settings and title. The others
 * are rebuilt, keeping their feed so the picture carries across.
 */
#include "app/StationStreams.h"

#include "data/Station.h"
#include "player/StreamFeed.h"
#include "player/StreamFeedName.h"
#include "player/StreamOutput.h"

#include <algorithm>

struct StationStreams::Running {
    StreamSettings settings;
    QString title;
    std::shared_ptr<StreamFeed> feed;  // made before the output, so its reader finds the feed's format
    std::unique_ptr<StreamOutput> output;
};

StationStreams::StationStreams(const Station &station, SettingsOf settingsOf, PainterOf painterOf)
    : station_(station), settingsOf_(std::move(settingsOf)), painterOf_(std::move(painterOf))
{
}

StationStreams::~StationStreams() = default;

QString StationStreams::feedOf(int channel) const
{
    // Depends only on the settings, so the name is known before start() and without a running
    // output.
    return settingsOf_ && settingsOf_(channel).enabled() ? StreamFeedName(channel) : QString();
}

void StationStreams::start()
{
    started_ = true;
    // Only channels below both the configured count and the record count get settings and a title;
    // the rest are treated as off.
    const int channels = std::min<int>(station_.channelCount, int(station_.channels.size()));
    int last = int(station_.channels.size());
    if (!running_.empty())
        last = std::max(last, running_.rbegin()->first + 1);
    for (int k = 0; k < last; ++k) {
        const StreamSettings settings = k < channels && settingsOf_ ? settingsOf_(k) : StreamSettings{};
        const QString title = k < channels ? station_.channels[std::size_t(k)].Title : QString();
        auto found = running_.find(k);
        if (!settings.enabled()) {
            if (found != running_.end())
                running_.erase(found);
            continue;
        }
        // A rebuild happens only when the settings or the title differ from the running ones.
        if (found != running_.end() && found->second->settings == settings && found->second->title == title)
            continue;
        auto run = std::make_unique<Running>();
        run->settings = settings;
        run->title = title;
        // The feed outlives a rebuild: the new output picks the picture up where the old one left it.
        run->feed = found != running_.end() ? found->second->feed : StreamFeed::named(StreamFeedName(k));
        if (found != running_.end())
            found->second->output.reset();  // its port is free before the new output takes it
        run->output = std::make_unique<StreamOutput>(k, settings, title, painterOf_ ? painterOf_(k) : nullptr);
        running_[k] = std::move(run);
        // Counts each output made, first ones and rebuilds alike.
        ++outputsMade_;
    }
}

StreamState StationStreams::state(int channel) const
{
    const auto found = running_.find(channel);
    // Before start(), or for a channel without a stream, the default StreamState is returned.
    return found == running_.end() ? StreamState{} : found->second->output->state();
}

const StreamOutput *StationStreams::output(int channel) const
{
    const auto found = running_.find(channel);
    return found == running_.end() ? nullptr : found->second->output.get();
}
