#pragma once

#include "player/Chains.h"
#include "player/PolledState.h"

#include <QString>

#include <functional>

class QWidget;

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
    int Open();
    void Play();
    void Pause();
    void Stop();
    void Close();
    void ShowDecoderProperties(QWidget *parent);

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
    // The graph now playing, if any; for checks.
    MediaGraph *Graph() const { return chain_.graph.get(); }

private:
    void ReleaseGraph();
    void createCardDecoder();
    void releaseCardDecoder();
    void setPicture(const char *property, int &stored, int value);

    std::function<int()> monitorCount_;
    ChainContext chain_;
    QString fileName_;
    QString lastOpened_;
    TSigmaStates state_ = F_CLOSED;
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
};
