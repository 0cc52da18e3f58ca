#pragma once

#include "player/Chains.h"
#include "player/Handover.h"
#include "player/LiveChain.h"
#include "player/PlayerResult.h"
#include "player/PolledState.h"
#include "player/PreparedClip.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class OutputLevels;
class QWidget;
class StreamFeed;

enum TVideoOutMode { SW_TV, SW_VGA, SW_VGATV };

// One channel's player: one media file at a time through one media graph,
// either decoded on the decoder card (DriverOK 1) or in software into the
// output window (DriverOK 0). Main thread only; the owner polls MediaState.
class TDSVodPlayer {
public:
    // monitorCount: how many monitors the desktop has (the desktop's own count by default).
    explicit TDSVodPlayer(std::function<int()> monitorCount = {});
    ~TDSVodPlayer();
    TDSVodPlayer(const TDSVodPlayer &) = delete;
    TDSVodPlayer &operator=(const TDSVodPlayer &) = delete;

    bool InitDevice();

    // The channel sends a stream: every graph this player builds from now on
    // hands its pictures and sound to the channel's stream feed (feedName,
    // see StreamFeedName), and the player takes that feed over from any
    // earlier player of the channel. With a stream the channel can play
    // without any output device: InitDevice then gives it the stream alone.
    // Call before InitDevice.
    void setStreamFeed(const QString &feedName);
    QString FeedName() const { return chain_.streamFeed; }
    // Puts a still picture on the channel's stream in place of the clips (the
    // stop picture; black when the file is empty or does not read). The stream
    // repeats it until the next clip.
    void ShowStill(const QString &pictureFile);
    int Open();
    void Play();
    void Pause();
    void Stop();
    void Close();
    void ShowDecoderProperties(QWidget *parent);

    // HD output: the clip expected next is built ahead, pre-rolled and paused.
    // An Open of that file then takes it at once, and its Play changes clips on
    // the output without a gap: at the end of the clip on air when that clip
    // has reached its end (MediaState F_ENDED), else at once. With startAtMs
    // (wall-clock milliseconds since the epoch, 0 for none) the clip goes to
    // air by itself at that moment; the Open and Play that follow find it there.
    void Prepare(const QString &file, qint64 startAtMs = 0);
    void DropPrepared();
    QString PreparedFile() const;

    // HD output: the loudness gain (dB) of each file opened or prepared from
    // now on, asked before its graph is built, so it holds from the first sample.
    void setAudioGainFor(std::function<double(const QString &file)> gainOf) { gainOf_ = std::move(gainOf); }
    // The level of what the sound output plays, for meters (HD output).
    std::shared_ptr<OutputLevels> Levels() const { return levels_; }
    // The clip opened last waits to follow the one on air at its end.
    bool ChangePending() const { return handover_.pending() && followPending_; }
    // Wall-clock milliseconds of the last change of clips on the output; 0 before any.
    qint64 LastChangeMs() const { return std::max(lastChangeMs_, handover_.changedAt()); }

    // A live source (a URL, HD output only) opens and prepares like a file. How
    // the one on air and the one prepared are doing; none when not live.
    std::optional<LiveSourceFeed> OnAirFeed() const;
    std::optional<LiveSourceFeed> PreparedFeed() const;
    // Tests without a display: live graphs discard their pictures and sound.
    void setLiveSinks(LiveSinks sinks) { liveSinks_ = sinks; }
    // The clip on air has shown its last frame (its stream ended or failed), as
    // of the last MediaState; true with nothing on air.
    bool PlayedToEnd() const { return !chain_.graph || streamEnded_; }

    QString FileName() const { return fileName_; }
    void setFileName(const QString &name) { fileName_ = name; }
    TSigmaStates MediaState();
    int Brightness() const { return brightness_; }
    void setBrightness(int v) { setPicture("brightness", brightness_, v); }
    int Saturation() const { return saturation_; }
    void setSaturation(int v) { setPicture("saturation", saturation_, v); }
    int Contrast() const { return contrast_; }
    void setContrast(int v) { setPicture("contrast", contrast_, v); }
    int Volume() const { return volume_; }
    void setVolume(int v);
    bool Mute() const { return mute_; }
    void setMute(bool mute);
    int MediaLength() const { return mediaLength_; }
    int Position() const;
    void setPosition(int ms);
    int AudioTrack() const { return audioTrack_; }
    void setAudioTrack(int track);
    int TotalTrack() const { return chain_.totalTrack; }
    TVideoOutMode VideoOutMode() const { return videoOutMode_; }
    void setVideoOutMode(TVideoOutMode mode) { videoOutMode_ = mode; }
    int FileFormatEx() const { return fileFormatEx_; }
    qint64 HdmiHandle() const { return hdmiHandle_; }
    void setHdmiHandle(qint64 window) { hdmiHandle_ = window; }
    int OutFormat() const;
    void setOutFormat(int format);
    int DriverOK() const { return driverOK_; }
    int SoundCardID() const { return soundCardID_; }
    void setSoundCardID(int id) { soundCardID_ = id; }
    quint32 OverlayColorKey() const { return chain_.overlayColorKey; }

    // The level last sent to the graph's sound output (hundredths of a decibel); for checks.
    int AudioLevel() const { return audioLevel_; }
    // The player's number for the graphs it builds (see OutputTap).
    int PlayerNumber() const { return chain_.playerNumber; }
    // A player that takes a channel over from one given up on goes on under
    // its number and its level meter, so whatever watches the channel's output
    // keeps watching it. Before the first graph is built.
    void TakeOverFrom(int playerNumber, std::shared_ptr<OutputLevels> levels)
    {
        chain_.playerNumber = playerNumber;
        levels_ = std::move(levels);
    }
    // The graph now playing, if any; for checks.
    MediaGraph *Graph() const { return chain_.graph.get(); }

    // Open's results beyond the Part's: a chain that raised an error.
    static constexpr int kOpenRaised = -300;  // PlayerFailure::FilterRaised

    // Why the last Open failed when a filter module raised an error; empty otherwise.
    QString LastError() const { return lastError_; }
    // The last Open's outcome: its kind, its code (what Open returned) and a message.
    const PlayerResult &LastResult() const { return lastResult_; }

private:
    static constexpr int kReopened = 1;  // buildGraph kept the graph of the same file
    PlayerResult openFile();
    int buildGraph();
    int buildHdGraph();
    ChainContext takePrepared();
    void serviceDecks();
    void abandonFollow();
    void retireOnAirGraph();
    void ReleaseGraph();
    void createCardDecoder();
    void releaseCardDecoder();
    void setPicture(const char *property, int &stored, int value);
    int openLive();
    void prepareLive(const QString &url, qint64 startAtMs);
    void dropPreparedLive();
    bool playLive();

    double gainOf(const QString &file) const { return gainOf_ ? gainOf_(file) : 0.0; }

    std::function<int()> monitorCount_;
    std::function<double(const QString &)> gainOf_;
    std::shared_ptr<OutputLevels> levels_;
    ChainContext chain_;
    QString fileName_;
    QString lastOpened_;
    TSigmaStates state_ = F_CLOSED;
    bool streamEnded_ = false;
    int brightness_ = 500;
    int saturation_ = 500;
    int contrast_ = 500;
    int volume_ = 100;
    bool mute_ = false;
    int mediaLength_ = 0;
    int audioTrack_ = 0;
    TVideoOutMode videoOutMode_ = SW_TV;
    int fileFormatEx_ = -1;
    qint64 hdmiHandle_ = -1;
    int driverOK_ = -1;
    int soundCardID_ = -1;
    int audioLevel_ = 0;
    QString lastError_;
    PlayerResult lastResult_;

    // HD output's decks besides the graph of the current clip (chain_.graph).
    std::unique_ptr<PreparedClip> next_;
    DroppedClips dropped_;      // dropped while their workers were still preparing them
    qint64 nextStartAtMs_ = 0;
    bool nextArmed_ = false;    // its timed start is armed in the hand-over
    bool nextOnAir_ = false;    // it went to air at its time, before its Open
    std::unique_ptr<MediaGraph> outgoing_;  // the clip the current one replaces
    bool outgoingAtEnd_ = false;  // it had reached its end when the current one was opened
    bool outgoingAwaitsPlay_ = false;  // retired by an Open: the Play that follows decides how it leaves
    bool followPending_ = false;
    qint64 lastChangeMs_ = 0;
    Handover handover_;

    // Live sources: the tap of the one on air (with chain_.graph), of the one
    // it replaced (with outgoing_), and the one prepared.
    struct PreparedLive {
        QString url;
        ChainContext chain;
        std::shared_ptr<LiveTap> tap;
    };
    std::shared_ptr<LiveTap> liveTap_;
    std::shared_ptr<LiveTap> outgoingLiveTap_;
    std::unique_ptr<PreparedLive> nextLive_;
    qint64 nextLiveStartAtMs_ = 0;  // it goes to air by itself then, once it receives
    bool nextLiveArmed_ = false;
    LiveSinks liveSinks_ = LiveSinks::Output;
    std::shared_ptr<StreamFeed> feed_;
};
