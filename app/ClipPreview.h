#pragma once

#include "player/Preview.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class OperatorMessages;
class QLabel;
class QSlider;
class QToolButton;
class TDM;
struct PreviewOpening;

// The preview player of the clip pane, PanelPlayer: plays the current clip
// of the shared dataset in its own window, PanelPreVid, and never touches a
// channel. At rest it shows the clip's thumbnail, ImagePre, which also takes
// clips dropped from a clip grid.
//
// A clip opens on a thread of its own (a file on a slow or dead share can
// take seconds to give its first picture, or never give it): the window keeps
// answering meanwhile, and the preview plays once its graph is ready.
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
    // A clip is being opened for the preview; it plays when ready.
    bool opening() const { return opening_ != nullptr; }
    TPreview &preview() { return preview_; }

private:
    void showThumbnail();
    // The open under way is of no more use; it ends on its own thread.
    void abandonOpening();
    void previewOpened(const std::shared_ptr<PreviewOpening> &opening);

    TDM &dm_;
    OperatorMessages &messages_;
    std::function<QString(const QString &)> resolve_;
    QPointer<QTimer> timer_;  // the main window's; it may go first at closing
    TPreview preview_;
    std::shared_ptr<PreviewOpening> opening_;
    bool Dragging = false;
};
