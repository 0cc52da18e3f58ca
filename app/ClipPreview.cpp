/*
 * Plays the dataset's current clip in a native child window beside a thumbnail, with elapsed time,
 * length and a seek slider. Pressing play at rest opens the clip on a detached thread. That thread
 * and the pane share a PreviewOpening through a shared_ptr and its mutex. The thread hands the
 * opened graph back through a queued call to previewOpened, but only while the pane still points
 * at that opening. abandonOpening clears the pointer so the thread closes the graph itself.
 * Whether the pane is at rest is read from the elapsed-time label alone: it is at rest while that
 * label still shows kRest.
 */
#include "app/ClipPreview.h"

#include "app/ClipPane.h"
#include "controls/AccessibleNames.h"
#include "data/ScheduleTime.h"
#include "data/TDM.h"
#include "editors/ClipLibrary.h"
#include "i18n/LanguageTexts.h"
#include "platform/OperatorMessages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>
#include <thread>

// A preview graph being built on a thread of its own. The thread hands the
// graph over only while the pane still waits for it; otherwise it closes it there.
struct PreviewOpening {
    // Locked both by the opening thread, around its check and handover, and by abandonOpening when
    // it clears pane. Without it, pane could be cleared between the check and the handover.
    std::mutex mutex;
    ClipPreview *pane = nullptr;  // null once the pane no longer waits
    // Moved in by the thread under the lock, then moved out on the GUI thread by previewOpened or
    // closed there.
    TPreview preview;
    // OpenPreview's return value: negative is reported as an error, otherwise it is read as the
    // clip's length in milliseconds.
    int result = 0;
};

namespace {

// The resting text of both time labels; opened() and SB_PLAYClick compare against it, so it also
// encodes state.
const QString kRest = QStringLiteral("00:00:00");

QLabel *label(QWidget *owner, const char *name, const QString &text)
{
    auto *l = new QLabel(text, owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

ClipPreview::ClipPreview(TDM &dm, OperatorMessages &messages, std::function<QString(const QString &)> resolve,
                         QTimer &timer, QWidget *parent)
    : QWidget(parent), dm_(dm), messages_(messages), resolve_(std::move(resolve)), timer_(&timer)
{
    setObjectName(QStringLiteral("PanelPlayer"));
    LabelPreview = label(this, "LabelPreview", QStringLiteral("节目预览(从左侧节目单列表拖拉文件到下窗口)"));
    PanelPreVid = new QWidget(this);
    PanelPreVid->setObjectName(QStringLiteral("PanelPreVid"));
    PanelPreVid->setAccessibleName(QStringLiteral("PanelPreVid"));
    PanelPreVid->setToolTip(QStringLiteral("节目素材视频预览窗口"));
    // Gives the video panel its own native window, so winId() yields a handle the preview graph
    // can draw into.
    PanelPreVid->setAttribute(Qt::WA_NativeWindow);
    PanelPreVid->setMinimumSize(240, 180);
    PanelPreVid->setAutoFillBackground(true);
    QPalette black = PanelPreVid->palette();
    black.setColor(QPalette::Window, Qt::black);
    PanelPreVid->setPalette(black);
    ImagePre = label(PanelPreVid, "ImagePre", QString());
    ImagePre->setAccessibleName(QStringLiteral("ImagePre"));
    ImagePre->setAlignment(Qt::AlignCenter);
    auto *pictureLayout = new QVBoxLayout(PanelPreVid);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(ImagePre);

    LabelLen = label(this, "LabelLen", kRest);
    LabelYbTime = label(this, "LabelYbTime", kRest);
    TB_PrePos = new QSlider(Qt::Horizontal, this);
    TB_PrePos->setObjectName(QStringLiteral("TB_PrePos"));
    // The slider counts seconds; previewOpened sets the real maximum once the length is known.
    TB_PrePos->setRange(0, 1000);
    auto tool = [this](QToolButton *&b, const char *name, const QString &text) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
    };
    tool(SB_PLAY, "SB_PLAY", QStringLiteral("播放"));
    tool(SB_Pause, "SB_Pause", QStringLiteral("暂停"));
    tool(SB_Stop, "SB_Stop", QStringLiteral("停止"));

    auto *times = new QGridLayout;
    auto labelled = [&](const char *name, const QString &text, QWidget *field, int row) {
        QLabel *caption = label(this, name, text);
        caption->setBuddy(field);
        if (qobject_cast<QLabel *>(field))
            DescribeAfterText(field, caption);  // a value is read as it stands
        else
            NameAfterText(field, caption, NameWording::WithoutColon);
        times->addWidget(caption, row, 0);
        times->addWidget(field, row, 1);
    };
    labelled("LabelPreLen", QStringLiteral("节目长度:"), LabelLen, 0);
    labelled("LabelPreYb", QStringLiteral("已播时间:"), LabelYbTime, 1);
    labelled("LabelPrePos", QStringLiteral("进度："), TB_PrePos, 2);
    auto *buttons = new QHBoxLayout;
    for (QToolButton *b : {SB_PLAY, SB_Pause, SB_Stop})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelPreview);
    layout->addWidget(PanelPreVid, 1);
    layout->addLayout(times);
    layout->addLayout(buttons);

    connect(SB_PLAY, &QToolButton::clicked, this, &ClipPreview::SB_PLAYClick);
    connect(SB_Pause, &QToolButton::clicked, this, &ClipPreview::SB_PauseClick);
    connect(SB_Stop, &QToolButton::clicked, this, &ClipPreview::SB_StopClick);
    // The timer belongs to the main window and is only borrowed here, which is why it is held in a
    // QPointer.
    connect(timer_, &QTimer::timeout, this, &ClipPreview::TimerPreVideoTimer);
    connect(TB_PrePos, &QSlider::sliderPressed, this, [this] { Dragging = true; });
    // Seeks only when the slider is released, converting seconds to milliseconds: a value of 42
    // seeks to 42000. At rest nothing seeks.
    connect(TB_PrePos, &QSlider::sliderReleased, this, [this] {
        if (Dragging && opened())
            preview_.setPreviewPosition(TB_PrePos->value() * 1000);
        Dragging = false;
    });
    connect(&dm_, &TDM::thumbnailChanged, this, &ClipPreview::showThumbnail);
    // Only the first of several dropped clips is taken.
    AcceptClipDropsOn(ImagePre, [this](const QList<int> &ids, const QPoint &) { ImagePreDrop(ids.first()); });
    showThumbnail();
}

ClipPreview::~ClipPreview()
{
    // Abandon first, so a still-running open closes its graph on its own thread instead of handing
    // it to a destroyed pane.
    abandonOpening();
    if (timer_)
        timer_->stop();
    preview_.PreviewClose();
}

bool ClipPreview::opened() const
{
    return LabelYbTime->text() != kRest;
}

void ClipPreview::showThumbnail()
{
    const QImage &picture = dm_.thumbnail();
    if (picture.isNull())
        ImagePre->clear();
    else
        ImagePre->setPixmap(QPixmap::fromImage(picture).scaled(PanelPreVid->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
}

// At rest, starts an asynchronous open of the current clip; otherwise resumes the open graph, e.g.
// after a pause.
void ClipPreview::SB_PLAYClick()
{
    if (opening_)
        return;  // it plays once open
    if (LabelYbTime->text() == kRest) {
        LabelLen->setText(kRest);
        // A negative ClipID means there is no current clip; the pane stays at rest with the
        // thumbnail visible.
        const ClipRecord clip = dm_.ClipBase().currentClip();
        if (clip.ClipID < 0)
            return;
        const QString file = resolve_(clip.FileName);
        if (file.isEmpty())
            return;
        // The thumbnail hides so the video panel underneath shows the picture.
        ImagePre->hide();
        if (timer_)
            timer_->stop();
        preview_.PreviewClose();
        auto opening = std::make_shared<PreviewOpening>();
        opening->pane = this;
        opening_ = opening;
        // Both the window handle and the format are read on the GUI thread before the worker
        // starts; the worker gets copies only.
        const quintptr window = quintptr(PanelPreVid->winId());
        const int format = VideoFormatIndex(clip.Videofmt);
        // The lambda holds its own shared_ptr copy, so the PreviewOpening lives until both the
        // thread and the pane have let go.
        std::thread([opening, file, window, format] {
            TPreview preview;
            const int result = preview.OpenPreview(file, window, format);
            {
                const std::lock_guard<std::mutex> lock(opening->mutex);
                if (ClipPreview *pane = opening->pane) {
                    opening->preview = std::move(preview);
                    opening->result = result;
                    QMetaObject::invokeMethod(
                        pane, [pane, opening] { pane->previewOpened(opening); }, Qt::QueuedConnection);
                    return;
                }
            }
            preview.PreviewClose();
        }).detach();
        return;
    }
    preview_.PreviewRun();
    if (timer_)
        timer_->start();
}

// Takes over a finished open. An opening that is no longer current is closed here.
void ClipPreview::previewOpened(const std::shared_ptr<PreviewOpening> &opening)
{
    if (opening != opening_) {
        opening->preview.PreviewClose();
        return;
    }
    opening_.reset();
    preview_ = std::move(opening->preview);
    const int r = opening->result;
    if (r < 0)
        messages_.warning(window(), QString(), LanguageText("PreviewOpenError").arg(r));
    // (r + 500) / 1000 rounds to whole seconds: 400 ms gives 0, and so does any error code above
    // -500.
    const int length = (r + 500) / 1000;  // a 2.97 s clip is 3 s long
    // At least 1, so the slider's range never collapses even when the length is 0.
    TB_PrePos->setMaximum(std::max(length, 1));
    TB_PrePos->setValue(0);
    // An unusable length closes the graph and brings back the thumbnail, leaving both labels at
    // rest.
    if (length <= 0) {
        preview_.PreviewClose();
        ImagePre->show();
        return;
    }
    LabelLen->setText(FormatSeconds(length));
    preview_.PreviewRun();
    if (timer_)
        timer_->start();
}

// After this, the thread either closes its own graph or has already queued previewOpened, which
// then sees a mismatch and closes it.
void ClipPreview::abandonOpening()
{
    if (!opening_)
        return;
    {
        const std::lock_guard<std::mutex> lock(opening_->mutex);
        opening_->pane = nullptr;
    }
    opening_.reset();
}

void ClipPreview::SB_PauseClick()
{
    preview_.PreviewPause();
}

// Brings everything back to rest: no pending open, timer stopped, graph closed, labels at kRest.
void ClipPreview::SB_StopClick()
{
    abandonOpening();
    if (timer_)
        timer_->stop();
    preview_.PreviewClose();
    TB_PrePos->setMaximum(1);
    LabelLen->setText(kRest);
    LabelYbTime->setText(kRest);
    ImagePre->show();
}

void ClipPreview::TimerPreVideoTimer()
{
    // The last position a clip reports can fall short of its rounded length.
    if (preview_.PreviewEnded()) {
        SB_StopClick();
        return;
    }
    // Position in whole seconds, truncated: 2970 ms shows as 2.
    const int p = preview_.PreviewPosition() / 1000;
    LabelYbTime->setText(FormatSeconds(p));
    // While the operator drags, the slider is left alone so the tick does not pull it away.
    if (!Dragging) {
        TB_PrePos->setValue(p);
        // Stops when the slider reaches its maximum: for a 3 s clip, position 3000 ms gives 3 and
        // ends playback.
        if (TB_PrePos->value() == TB_PrePos->maximum() && TB_PrePos->value() > 0)
            SB_StopClick();
    }
}

void ClipPreview::ImagePreDrop(int clipId)
{
    // SB_PLAYClick returns at once while an open is pending, so the pending open is dropped first.
    abandonOpening();
    dm_.ClipBase().locate(clipId);
    // Resetting both labels to rest makes SB_PLAYClick open the new clip instead of resuming the
    // old one.
    LabelLen->setText(kRest);
    LabelYbTime->setText(kRest);
    SB_PLAYClick();
}
