#pragma once

#include "player/Preview.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class OperatorMessages;
class QLabel;
class QSlider;
class QToolButton;
class TDM;

// The preview player of the clip pane, PanelPlayer: plays the current clip
// of the shared dataset in its own window, PanelPreVid, and never touches a
// channel. At rest it shows the clip's thumbnail, ImagePre, which also takes
// clips dropped from a clip grid.
class ClipPreview : public QWidget {
    Q_OBJECT
public:
    // resolve finds a clip's media file (empty when it is gone); timer is the
    // one-second TimerPreVideo; caption gives the main window's caption.
    ClipPreview(TDM &dm, OperatorMessages &messages, std::function<QString(const QString &)> resolve, QTimer &timer,
                QWidget *parent = nullptr);
    ~ClipPreview() override;

    QLabel *LabelPreview = nullptr;
    QWidget *PanelPreVid = nullptr;
    QLabel *ImagePre = nullptr;
    QLabel *LabelLen = nullptr;
    QLabel *LabelYbTime = nullptr;
    QSlider *TB_PrePos = nullptr;
    QToolButton *SB_PLAY = nullptr;
    QToolButton *SB_Pause = nullptr;
    QToolButton *SB_Stop = nullptr;

    void SB_PLAYClick();
    void SB_PauseClick();
    void SB_StopClick();
    void TimerPreVideoTimer();
    // A clip dropped on the picture: it becomes the current clip and plays.
    void ImagePreDrop(int clipId);

    bool opened() const;
    TPreview &preview() { return preview_; }

private:
    void showThumbnail();

    TDM &dm_;
    OperatorMessages &messages_;
    std::function<QString(const QString &)> resolve_;
    QPointer<QTimer> timer_;  // the main window's; it may go first at closing
    TPreview preview_;
    bool Dragging = false;
};
