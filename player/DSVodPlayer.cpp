#include "player/DSVodPlayer.h"

#include "player/AudioTap.h"
#include "player/CardDecoder.h"
#include "player/CardDecoderProperties.h"
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/MediaClass.h"
#include "player/OutputTap.h"
#include "player/StreamFeed.h"
#include "player/VolumeLevels.h"
#include "loudness/OutputLevels.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QGuiApplication>

#include <atomic>

namespace {

int desktopMonitors()
{
    return int(QGuiApplication::screens().size());
}

int nextPlayerNumber()
{
    static std::atomic<int> counter{0};
    return counter++;
}

bool takesCardMpegChain(int formatClass)
{
    switch (formatClass) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 8: case 9: case 10: case 12: case 13: case 14: case 18: case 19:
        return true;
    default:
        return false;
    }
}

}  // namespace

TDSVodPlayer::TDSVodPlayer(std::function<int()> monitorCount)
    : monitorCount_(monitorCount ? std::move(monitorCount) : desktopMonitors), levels_(std::make_shared<OutputLevels>())
{
    chain_.playerNumber = nextPlayerNumber();
}

TDSVodPlayer::~TDSVodPlayer()
{
    Close();
    releaseCardDecoder();
}

void TDSVodPlayer::createCardDecoder()
{
    GstElement *decoder = CreateFilter(clsid::CardDecoder, "Sigma_MPEG_Decoder");
    if (decoder) {
        chain_.cardDecoder = GST_ELEMENT(gst_object_ref_sink(decoder));
        TapCardOutput(chain_.cardDecoder, chain_.playerNumber);
        if (feed_) {
            FeedCardToStream(chain_.cardDecoder, MakeFeedVideoSink(chain_.streamFeed, chain_.feedWriter),
                             MakeFeedAudioSink(chain_.streamFeed, chain_.feedWriter, false));
        }
    }
}

void TDSVodPlayer::releaseCardDecoder()
{
    if (!chain_.cardDecoder)
        return;
    gst_element_set_state(chain_.cardDecoder, GST_STATE_NULL);
    if (GstObject *parent = gst_object_get_parent(GST_OBJECT(chain_.cardDecoder))) {
        gst_bin_remove(GST_BIN(parent), chain_.cardDecoder);
        gst_object_unref(parent);
    }
    gst_object_unref(chain_.cardDecoder);
    chain_.cardDecoder = nullptr;
}

bool TDSVodPlayer::InitDevice()
{
    driverOK_ = -1;
    releaseCardDecoder();
    createCardDecoder();
    if (chain_.cardDecoder) {
        driverOK_ = 1;
        g_object_get(chain_.cardDecoder, kCardBrightness, &brightness_, kCardSaturation, &saturation_, kCardContrast, &contrast_,
                     nullptr);
        return true;
    }
    if (monitorCount_() >= 2 || feed_) {
        driverOK_ = 0;
        return true;
    }
    return false;
}

void TDSVodPlayer::setStreamFeed(const QString &feedName)
{
    // Claiming the same feed again would cut the graph on air off it.
    if (feedName == chain_.streamFeed)
        return;
    feed_ = feedName.isEmpty() ? nullptr : StreamFeed::named(feedName);
    chain_.streamFeed = feedName;
    chain_.feedWriter = feed_ ? feed_->claim() : 0;
}

void TDSVodPlayer::ShowStill(const QString &pictureFile)
{
    if (!feed_)
        return;
    QImage picture;
    if (!pictureFile.isEmpty()) {
        QImageReader reader(pictureFile);
        // A picture far larger than any output is not worth its memory.
        if (reader.size().isValid() && reader.size().width() <= 4096 && reader.size().height() <= 4096)
            picture = reader.read();
    }
    feed_->showStill(chain_.feedWriter, picture);
}

void TDSVodPlayer::ReleaseGraph()
{
    if (!chain_.graph)
        return;
    liveTap_.reset();
    Stop();
    // The card decoder outlives graphs: take it out before the graph goes.
    if (chain_.cardDecoder) {
        GstObject *parent = gst_object_get_parent(GST_OBJECT(chain_.cardDecoder));
        if (parent == GST_OBJECT(chain_.graph->pipeline())) {
            gst_element_set_state(chain_.cardDecoder, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(parent), chain_.cardDecoder);
        }
        if (parent)
            gst_object_unref(parent);
    }
    chain_.graph.reset();
}

int TDSVodPlayer::Open()
{
    lastResult_ = openFile();
    return lastResult_.code;
}

PlayerResult TDSVodPlayer::openFile()
{
    if (driverOK_ == -1)
        return PlayerResult::failure(PlayerFailure::NoOutput, fileName_);
    const QString name = fileName_.trimmed();
    if (IsLiveUrl(name))
        return PlayerResult::fromCode(openLive(), QUrl(name).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    const QFileInfo file(fileName_);
    if (name.isEmpty() || !file.exists() || file.isDir())
        return PlayerResult::failure(PlayerFailure::NoFile, fileName_);

    int result = -100;
    try {
        result = buildGraph();
    } catch (const std::exception &error) {
        // A filter module that loads but yields no filter: the file fails to
        // open like any other, and the channel goes on.
        lastError_ = QString::fromStdString(error.what());
        qWarning("%s (%s)", error.what(), qUtf8Printable(fileName_));
        return PlayerResult::failure(PlayerFailure::FilterRaised, fileName_, lastError_);
    }
    if (result == kReopened)
        return PlayerResult::fromCode(fileFormatEx_, fileName_);
    if (result < 0)
        return PlayerResult::fromCode(result, fileName_, lastError_);

    lastOpened_ = fileName_;
    gint64 duration = 0;
    if (chain_.graph && chain_.graph->duration(duration))
        mediaLength_ = int(duration / 1000000);
    setVolume(volume_);
    setAudioTrack(audioTrack_);
    state_ = F_READY;
    return PlayerResult::success(result);
}

// Open's steps 3 to 5: the graph for FileName in the player's output mode.
int TDSVodPlayer::buildGraph()
{
    int result = -100;
    lastError_.clear();
    if (driverOK_ == 0) {
        result = buildHdGraph();
    } else {
        int audioCount = 0;
        const int formatClass = ClassifyForCard(fileName_, &audioCount);
        if (formatClass != fileFormatEx_) {
            releaseCardDecoder();
            createCardDecoder();
        }
        ReleaseGraph();
        fileFormatEx_ = formatClass;
        if (takesCardMpegChain(formatClass))
            result = BuildCardMpegChain(chain_, fileName_, formatClass, audioCount);
        else if (formatClass == 11)
            result = BuildCardAviChain(chain_, fileName_);
    }
    return result;
}

// HD output. Unlike a plain rebuild, the graph on air stays until the new one
// is ready: a file that fails to open leaves the clip on air playing, and the
// change itself happens at Play.
int TDSVodPlayer::buildHdGraph()
{
    const bool preparedMatches = next_ && next_->file() == fileName_;
    if (!preparedMatches && fileName_ == lastOpened_ && !lastOpened_.isEmpty() && chain_.graph) {
        Stop();
        state_ = F_READY;
        return kReopened;
    }
    const int formatClass = ClassifyForHd(fileName_);
    ChainContext built = takePrepared();
    int result = 0;
    if (!built.graph) {
        built.window = hdmiHandle_ > 0 ? quintptr(hdmiHandle_) : 0;
        built.playerNumber = chain_.playerNumber;
        built.audioGainDb = gainOf(fileName_);
        built.streamFeed = chain_.streamFeed;
        built.feedWriter = chain_.feedWriter;
        result = BuildHdChain(built, fileName_);
    }
    fileFormatEx_ = formatClass;
    if (result < 0)
        return result;
    retireOnAirGraph();
    chain_.graph = std::move(built.graph);
    chain_.graph->leaveWindowAtRelease(false);  // on air, with nothing to follow yet
    TapGraphAudio(chain_.graph->pipeline(), std::make_shared<AudioTapSink>(
                                                [levels = levels_](const float *samples, std::size_t frames, int channels,
                                                                   int rate) { levels->feed(samples, frames, channels, rate); }));
    chain_.totalTrack = built.totalTrack;
    chain_.overlayColorKey = built.overlayColorKey;
    return result;
}

// The prepared clip's chain when it is the file being opened and was built;
// an empty chain otherwise (the prepared clip is dropped either way).
ChainContext TDSVodPlayer::takePrepared()
{
    ChainContext chain;
    if (!next_ || next_->file() != fileName_) {
        DropPrepared();
        return chain;
    }
    // It may have gone to air at its time since the player was last polled.
    const bool onAir = nextOnAir_ || (nextArmed_ && !handover_.pending());
    if (next_->wait() >= 0)
        chain = next_->take();
    if (!onAir)
        handover_.cancel();
    next_.reset();
    nextArmed_ = false;
    nextOnAir_ = false;
    nextStartAtMs_ = 0;
    if (onAir && chain.graph)
        chain.graph->markRunning();
    return chain;
}

// The graph of the clip on air steps aside for the one being opened; it plays
// on until the change.
void TDSVodPlayer::retireOnAirGraph()
{
    if (!chain_.graph)
        return;
    handover_.cancel();
    followPending_ = false;
    outgoingLiveTap_ = std::move(liveTap_);
    const bool running = chain_.graph->state() == MediaGraph::State::Running;
    outgoingAtEnd_ = !outgoingLiveTap_ && running && PolledState(state_, MediaGraph::State::Running, Position(), mediaLength_,
                                            chain_.graph->finished()) == F_ENDED;
    outgoing_ = std::move(chain_.graph);
    outgoing_->leaveWindowAtRelease(true);
    outgoingAwaitsPlay_ = true;
    if (!running)
        outgoing_->pause();
}

void TDSVodPlayer::Play()
{
    outgoingAwaitsPlay_ = false;
    if (!chain_.graph || playLive())
        return;
    if (chain_.graph->state() == MediaGraph::State::Running) {
        // It went to air at its set time already.
        lastChangeMs_ = handover_.changedAt();
    } else if (outgoing_ && outgoing_->state() == MediaGraph::State::Running && outgoingAtEnd_) {
        handover_.followAtEnd(outgoing_->pipeline(), chain_.graph->pipeline());
        chain_.graph->markRunning();
        followPending_ = true;
        // An end posted before the hand-over watched for it is on the bus already.
        if (outgoing_->finished()) {
            handover_.cutNow(outgoing_->pipeline(), chain_.graph->pipeline());
            followPending_ = false;
            lastChangeMs_ = handover_.changedAt();
        }
    } else if (outgoing_) {
        handover_.cutNow(outgoing_->pipeline(), chain_.graph->pipeline());
        chain_.graph->markRunning();
        lastChangeMs_ = handover_.changedAt();
    } else {
        chain_.graph->run();
        lastChangeMs_ = QDateTime::currentMSecsSinceEpoch();
    }
    state_ = F_PLAYING;
}

void TDSVodPlayer::Prepare(const QString &file, qint64 startAtMs)
{
    if (driverOK_ != 0 || file.isEmpty()) {
        DropPrepared();
        dropPreparedLive();
        return;
    }
    if (IsLiveUrl(file)) {
        DropPrepared();
        prepareLive(file, startAtMs);
        return;
    }
    dropPreparedLive();
    if (next_ && next_->file() == file) {
        if (nextStartAtMs_ != startAtMs && !nextOnAir_) {
            handover_.cancel();
            nextArmed_ = false;
            nextStartAtMs_ = startAtMs;
        }
        return;
    }
    DropPrepared();
    const double gain = gainOf(file);
    next_ = std::make_unique<PreparedClip>(file, hdmiHandle_ > 0 ? quintptr(hdmiHandle_) : 0, chain_.playerNumber,
                                           [gain, feed = chain_.streamFeed, writer = chain_.feedWriter](ChainContext &chain,
                                                                                                        const QString &f) {
                                               chain.audioGainDb = gain;
                                               chain.streamFeed = feed;
                                               chain.feedWriter = writer;
                                               return BuildHdChain(chain, f);
                                           });
    nextStartAtMs_ = startAtMs;
}

void TDSVodPlayer::DropPrepared()
{
    if (!next_)
        return;
    if (nextArmed_)
        handover_.cancel();
    if (nextOnAir_ && chain_.graph)
        chain_.graph->pause();  // it went to air by its time, and nobody came for it
    dropped_.add(std::move(next_));
    nextArmed_ = false;
    nextOnAir_ = false;
    nextStartAtMs_ = 0;
}

QString TDSVodPlayer::PreparedFile() const
{
    return next_ ? next_->file() : nextLive_ ? nextLive_->url : QString();
}

// Main thread, on every poll: arms a prepared clip's start when its time is
// near, notes the changes the hand-over made, and lets a replaced graph go
// once it has been off the output for a while.
void TDSVodPlayer::serviceDecks()
{
    constexpr qint64 kArmAhead = 1500;   // a change armed this early sees the same clip on air
    constexpr qint64 kKeepReplaced = 300;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (next_ && nextStartAtMs_ > 0 && !nextArmed_ && next_->ready() && nextStartAtMs_ - now <= kArmAhead) {
        // A file gone since it was prepared does not go to air by itself: the
        // Open at its time meets it as the file it now is.
        MediaGraph *graph = QFileInfo(next_->file()).isFile() ? next_->graph() : nullptr;
        if (graph) {
            handover_.cutAt(chain_.graph ? chain_.graph->pipeline() : nullptr, graph->pipeline(),
                            Handover::clockTimeOf(nextStartAtMs_));
            nextArmed_ = true;
        } else {
            next_.reset();  // it failed: the Open at its time finds the file as it then is
            nextStartAtMs_ = 0;
        }
    }
    if (nextArmed_ && !nextOnAir_ && !handover_.pending()) {
        nextOnAir_ = true;
        lastChangeMs_ = handover_.changedAt();
    }
    if (followPending_ && !handover_.pending()) {
        followPending_ = false;
        lastChangeMs_ = handover_.changedAt();
    }
    // A poll between an Open and its Play (the player's own thread may make
    // one) must not take the clip on air off before the Play hands it over.
    if (outgoing_ && !outgoingAwaitsPlay_ && !handover_.pending() && now - lastChangeMs_ >= kKeepReplaced) {
        outgoing_.reset();
        outgoingLiveTap_.reset();
    }
    // A prepared source that stays silent is connected again, for as long as it is wanted.
    if (nextLive_ && nextLive_->tap->feed() == LiveSourceFeed::NoData &&
        nextLive_->tap->silentForMs() >= LiveRetryMs(nextLive_->url)) {
        const QString url = nextLive_->url;
        const qint64 startAt = nextLiveStartAtMs_;
        dropPreparedLive();
        prepareLive(url, startAt);
    }
    // A prepared source that sends goes to air at its set time by itself.
    if (nextLive_ && nextLiveStartAtMs_ > 0 && !nextLiveArmed_ && nextLiveStartAtMs_ - now <= kArmAhead &&
        nextLive_->tap->feed() == LiveSourceFeed::Receiving) {
        // The valves open as early as the graph is late, so its first picture shows at the set time.
        const GstClockTime at = Handover::clockTimeOf(nextLiveStartAtMs_);
        const GstClockTime lead = std::min<GstClockTime>(LiveLatency(nextLive_->chain.graph->pipeline()), GST_SECOND);
        nextLive_->tap->openAt(at > lead ? at - lead : at, chain_.graph ? chain_.graph->pipeline() : nullptr);
        nextLiveArmed_ = true;
    }
}

// A clip waiting to follow the one on air no longer does: the operator took
// over (pause, stop, seek). The clip on air stops where it is.
void TDSVodPlayer::abandonFollow()
{
    if (!followPending_)
        return;
    handover_.cancel();
    followPending_ = false;
    if (outgoing_)
        outgoing_->pause();
}

void TDSVodPlayer::Pause()
{
    outgoingAwaitsPlay_ = false;
    if (!chain_.graph)
        return;
    abandonFollow();
    chain_.graph->pause();
    state_ = F_PAUSED;
}

void TDSVodPlayer::Stop()
{
    outgoingAwaitsPlay_ = false;
    if (!chain_.graph)
        return;
    abandonFollow();
    chain_.graph->stop();
    state_ = F_STOP;
}

void TDSVodPlayer::Close()
{
    handover_.cancel();
    followPending_ = false;
    DropPrepared();
    dropPreparedLive();
    outgoing_.reset();
    outgoingLiveTap_.reset();
    outgoingAwaitsPlay_ = false;
    ReleaseGraph();
    lastOpened_.clear();
    state_ = F_CLOSED;
}

TSigmaStates TDSVodPlayer::MediaState()
{
    serviceDecks();
    if (!chain_.graph)
        return state_;
    // The bus is drained on every poll, whatever the clip, so it never grows.
    const bool finished = chain_.graph->finished();
    streamEnded_ = finished;
    if (mediaLength_ <= 0)
        return state_;
    const bool running = chain_.graph->state() == MediaGraph::State::Running;
    state_ = PolledState(state_, chain_.graph->state(), running ? Position() : 0, mediaLength_, running && finished);
    return state_;
}

int TDSVodPlayer::Position() const
{
    gint64 position = 0;
    if (!chain_.graph || !chain_.graph->position(position))
        return 0;
    return int(position / 1000000);
}

void TDSVodPlayer::setPosition(int ms)
{
    if (ms == 0 || !chain_.graph || liveTap_)
        return;
    abandonFollow();
    chain_.graph->stop();
    chain_.graph->seek(gint64(ms) * 1000000);
    chain_.graph->run();
}

void TDSVodPlayer::setVolume(int v)
{
    if (driverOK_ == -1 || !chain_.graph || v < 0 || v > 100)
        return;
    volume_ = v;
    audioLevel_ = driverOK_ == 0 ? HdVolumeLevel(v, mute_) : CardVolumeLevel(v, mute_);
    SetGraphAudioLevel(chain_.graph->pipeline(), audioLevel_);
    if (liveTap_)
        liveTap_->setAudioLevel(audioLevel_);
}

void TDSVodPlayer::setMute(bool mute)
{
    mute_ = mute;
    setVolume(volume_);
}

void TDSVodPlayer::setAudioTrack(int track)
{
    if (!chain_.graph)
        return;
    audioTrack_ = track;
    if (chain_.totalTrack < 2 && chain_.cardDecoder) {
        static constexpr int kChannelMode[] = {1, 2, 0};  // left, right, both
        if (track >= 0 && track <= 2)
            g_object_set(chain_.cardDecoder, kCardAudioChannel, kChannelMode[track], nullptr);
    }
}

void TDSVodPlayer::setPicture(const char *property, int &stored, int value)
{
    if (value < 0 || value > 1000 || driverOK_ != 1 || !chain_.cardDecoder)
        return;
    if (value != stored) {
        g_object_set(chain_.cardDecoder, property, value, nullptr);
        stored = value;
    }
}

int TDSVodPlayer::OutFormat() const
{
    if (!chain_.cardDecoder)
        return -1;
    int format = -1;
    g_object_get(chain_.cardDecoder, kCardOutFormat, &format, nullptr);
    return format;
}

void TDSVodPlayer::setOutFormat(int format)
{
    if (chain_.cardDecoder)
        g_object_set(chain_.cardDecoder, kCardOutFormat, format, nullptr);
}

// A live source goes to air in place of whatever the output shows: the graph
// on air pauses and the source's valves open. Nothing here waits on the network.
int TDSVodPlayer::openLive()
{
    if (driverOK_ != 0)
        return -200;
    if (liveTap_ && chain_.graph && fileName_ == lastOpened_) {
        state_ = F_READY;  // the same source again (a relay after a relay): it stays connected
        return 0;
    }
    ChainContext built;
    std::shared_ptr<LiveTap> tap;
    if (nextLive_ && nextLive_->url == fileName_) {
        built = std::move(nextLive_->chain);
        tap = std::move(nextLive_->tap);
        nextLive_.reset();
        nextLiveStartAtMs_ = 0;
        nextLiveArmed_ = false;
    } else {
        dropPreparedLive();
        built.window = hdmiHandle_ > 0 ? quintptr(hdmiHandle_) : 0;
        built.playerNumber = chain_.playerNumber;
        built.streamFeed = chain_.streamFeed;
        built.feedWriter = chain_.feedWriter;
        const int result = BuildLiveChain(built, fileName_, tap, liveSinks_);
        if (result < 0)
            return result;
    }
    retireOnAirGraph();
    chain_.graph = std::move(built.graph);
    chain_.graph->leaveWindowAtRelease(false);
    chain_.totalTrack = built.totalTrack;
    chain_.overlayColorKey = built.overlayColorKey;
    liveTap_ = std::move(tap);
    lastOpened_ = fileName_;
    mediaLength_ = 0;
    fileFormatEx_ = -1;
    setVolume(volume_);
    state_ = F_READY;
    return 0;
}

void TDSVodPlayer::prepareLive(const QString &url, qint64 startAtMs)
{
    if (nextLive_ && nextLive_->url == url) {
        if (startAtMs != nextLiveStartAtMs_ && !nextLive_->tap->isOpen()) {
            nextLive_->tap->cancelOpenAt();
            nextLiveArmed_ = false;
            nextLiveStartAtMs_ = startAtMs;
        }
        return;
    }
    // The source on air is not connected twice (a udp port takes one listener).
    if (liveTap_ && lastOpened_ == url) {
        dropPreparedLive();
        return;
    }
    dropPreparedLive();
    auto prepared = std::make_unique<PreparedLive>();
    prepared->url = url;
    prepared->chain.window = hdmiHandle_ > 0 ? quintptr(hdmiHandle_) : 0;
    prepared->chain.playerNumber = chain_.playerNumber;
    prepared->chain.streamFeed = chain_.streamFeed;
    prepared->chain.feedWriter = chain_.feedWriter;
    if (BuildLiveChain(prepared->chain, url, prepared->tap, liveSinks_) >= 0) {
        nextLive_ = std::move(prepared);
        nextLiveStartAtMs_ = startAtMs;
    }
}

void TDSVodPlayer::dropPreparedLive()
{
    if (!nextLive_)
        return;
    nextLive_->tap->cancelOpenAt();
    // It went to air by its time, and nobody came for it: the clip it cut stays paused.
    nextLive_->tap->open(false);
    nextLive_.reset();
    nextLiveStartAtMs_ = 0;
    nextLiveArmed_ = false;
}

// Play of a live source, or of a clip that replaces one: no hand-over waits
// for a stream that may never end; the outgoing graph is held back at once.
bool TDSVodPlayer::playLive()
{
    if (liveTap_) {
        handover_.cancel();
        followPending_ = false;
        if (outgoing_ && outgoing_->state() == MediaGraph::State::Running)
            outgoing_->pause();
        if (outgoingLiveTap_)
            outgoingLiveTap_->open(false);
        // It may have gone to air at its set time already.
        liveTap_->cancelOpenAt();
        if (chain_.graph->state() != MediaGraph::State::Running) {
            chain_.graph->markRunning();
            lastChangeMs_ = liveTap_->openedAtMs() > 0 ? liveTap_->openedAtMs() : QDateTime::currentMSecsSinceEpoch();
        }
        liveTap_->open(true);
        state_ = F_PLAYING;
        return true;
    }
    if (outgoingLiveTap_ && outgoing_ && chain_.graph->state() != MediaGraph::State::Running) {
        outgoingLiveTap_->open(false);
        chain_.graph->run();
        lastChangeMs_ = QDateTime::currentMSecsSinceEpoch();
        state_ = F_PLAYING;
        return true;
    }
    return false;
}

std::optional<LiveSourceFeed> TDSVodPlayer::OnAirFeed() const
{
    return liveTap_ ? std::optional(liveTap_->feed()) : std::nullopt;
}

std::optional<LiveSourceFeed> TDSVodPlayer::PreparedFeed() const
{
    return nextLive_ ? std::optional(nextLive_->tap->feed()) : std::nullopt;
}
