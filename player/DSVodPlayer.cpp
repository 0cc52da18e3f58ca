#include "player/DSVodPlayer.h"

#include "player/CardDecoderProperties.h"
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/MediaClass.h"
#include "player/VolumeLevels.h"

#include <QFileInfo>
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
    : monitorCount_(monitorCount ? std::move(monitorCount) : desktopMonitors)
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
    if (decoder)
        chain_.cardDecoder = GST_ELEMENT(gst_object_ref_sink(decoder));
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
    if (monitorCount_() >= 2) {
        driverOK_ = 0;
        return true;
    }
    return false;
}

void TDSVodPlayer::ReleaseGraph()
{
    if (!chain_.graph)
        return;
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
    if (driverOK_ == -1)
        return -100;
    const QString name = fileName_.trimmed();
    if (name.isEmpty() || !QFileInfo(fileName_).isFile())
        return -200;

    int result = -100;
    if (driverOK_ == 0) {
        if (fileName_ == lastOpened_ && !lastOpened_.isEmpty() && chain_.graph) {
            Stop();
            state_ = F_READY;
            return fileFormatEx_;
        }
        ReleaseGraph();
        const int formatClass = ClassifyForHd(fileName_);
        chain_.window = hdmiHandle_ > 0 ? quintptr(hdmiHandle_) : 0;
        result = BuildHdChain(chain_, fileName_);
        fileFormatEx_ = formatClass;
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
    if (result < 0)
        return result;

    lastOpened_ = fileName_;
    gint64 duration = 0;
    if (chain_.graph && chain_.graph->duration(duration))
        mediaLength_ = int(duration / 1000000);
    setVolume(volume_);
    setAudioTrack(audioTrack_);
    state_ = F_READY;
    return result;
}

void TDSVodPlayer::Play()
{
    if (!chain_.graph)
        return;
    chain_.graph->run();
    state_ = F_PLAYING;
}

void TDSVodPlayer::Pause()
{
    if (!chain_.graph)
        return;
    chain_.graph->pause();
    state_ = F_PAUSED;
}

void TDSVodPlayer::Stop()
{
    if (!chain_.graph)
        return;
    chain_.graph->stop();
    state_ = F_STOP;
}

void TDSVodPlayer::Close()
{
    ReleaseGraph();
    lastOpened_.clear();
    state_ = F_CLOSED;
}

TSigmaStates TDSVodPlayer::MediaState()
{
    if (!chain_.graph || mediaLength_ <= 0)
        return state_;
    const bool running = chain_.graph->state() == MediaGraph::State::Running;
    state_ = PolledState(state_, chain_.graph->state(), running ? Position() : 0, mediaLength_,
                         running && chain_.graph->finished());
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
    if (ms == 0 || !chain_.graph)
        return;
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
