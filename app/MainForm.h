#pragma once

#include "app/ChannelControls.h"
#include "app/StationServices.h"

#include <QDate>
#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QTimer;
class QToolButton;
class ChannelPagesView;
class ClipPane;
class ClipPreview;
class ChannelPlayer;
class ManualListStore;
class PlayoutCore;
class SerialPlaySignal;
class StationClock;
class StationWatch;
class TDSVodPlayer;
class THDMIForm;
class TMultilanguage;

// TR6400Form: the station's control desk. One page per channel, the menus and
// toolbar that open the editing windows, login and lock, the timers that drive
// the channels, and the orderly shutdown. It shows the core's state and
// forwards the operator's commands; playout decisions live in the core.
class TR6400Form : public QMainWindow {
    Q_OBJECT
public:
    explicit TR6400Form(const StationServices &services);
    ~TR6400Form() override;

    // 0: closing asks the operator first; 1: the next close happens without asking.
    int Tag = 0;

    const std::vector<TChannelControls> &channelControls() const { return channels_; }
    THDMIForm *hdOutput() const { return hdOutput_.get(); }
    QString ProductName() const;
    void setLoginPrompt(LoginPrompt prompt) { loginPrompt_ = std::move(prompt); }

    // The close request of another process: close at once, without the question.
    // Requested while modal code runs (a message box, a dialog), the station
    // closes its modal windows and finishes the close from its own event loop,
    // once that code has returned.
    void closeOnRequest();
    // Runs a menu command by its object name, as the operator's click would.
    void runCommand(const QString &actionName);
    // What plays on the channels; the window shows it.
    PlayoutCore &playout() { return *core_; }
    StationWatch *stationWatch() { return stationWatch_.get(); }

signals:
    void firstShown();
    // The output window is up with the overlay library over it (two monitors only).
    void outputShown();
    // A command that needs rights passed its gate; its window opens once it exists.
    void commandAccepted(const QString &actionName);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();

    void buildMenus();
    void buildToolBar();
    void buildTimers();
    void buildPages();
    void bindChannel(int channel);
    void BuildEngineMenus();
    // MainFormParams.cpp
    void ID_SET_OPTIONSClick();
    void afterParametersConfirmed();
    // MainFormStreams.cpp
    void applyChangedStreams(const std::vector<std::pair<StreamSettings, bool>> &before);
    void showStreamStates();
    bool firstChannelStreams() const;
    void refreshCloseTime();
    void LoadClipTypeTabs();
    void refreshClock();
    void placeClipPane();
    void sizeProgramGroup(int channel);

    // MainFormPlayout.cpp
    void buildPlayout();
    void bindChannelCommands(int channel);
    void buildAllChannelMenu();
    bool addCurrentClip(int channel, int after);
    void dropClips(int channel, const QList<int> &clipIds, int row);
    int activeChannel() const;
    // Channel k's player as the playout core drives it; null before the core or after the close.
    ChannelPlayer *channelPlayer(int k) const;
    std::unique_ptr<TDSVodPlayer> makeChannelPlayer(int k);
    void TimerScheduleTimer();

    bool hasRights();
    void ID_ACT_LOGINClick();
    void ID_HELP_URLClick();
    void ID_HELP_SUBJECTClick();
    void ID_SET_CLIPClick();
    ClipGridMenu designerClipMenu();
    // True when the logged-in user may run the command.
    bool gatedCommand(const QString &actionName);
    void EngineMenuClick(QAction *item);
    void TimerLoginTimer();
    void TimerSendTimer();
    void TimerPortWatchTimer();
    void TimerClockTimer();
    void dropMenuBelow(QToolButton *button, QMenu *menu);

    StationServices services_;
    LoginPrompt loginPrompt_;
    std::vector<TChannelControls> channels_;
    std::vector<std::unique_ptr<TDSVodPlayer>> players_;
    std::unique_ptr<THDMIForm> hdOutput_;
    std::unique_ptr<SerialPlaySignal> playSignal_;
    std::vector<std::unique_ptr<ChannelPlayer>> channelPlayers_;
    std::unique_ptr<ManualListStore> listStore_;
    std::unique_ptr<ChannelPagesView> pagesView_;
    std::unique_ptr<PlayoutCore> core_;
    std::unique_ptr<StationClock> stationClock_;
    std::unique_ptr<StationWatch> stationWatch_;
    QDate rememberedDay_;
    bool shown_ = false;
    bool closed_ = false;
    bool closeRequested_ = false;
    // The level of the station's own event loop: the one above the code that made the window.
    int mainLoopLevel_ = 1;
    bool Dragging = false;

    QTabWidget *PC_MainControl = nullptr;
    QWidget *PanelBottom = nullptr;
    QTabBar *TabCtrlClipTypes = nullptr;
    ClipPane *clipPane_ = nullptr;
    ClipPreview *clipPreview_ = nullptr;
    QLabel *PanelClock = nullptr;
    QLabel *LabelCloseTime = nullptr;
    QMenu *PopupMenuSchedule = nullptr;
    QMenu *PM_StartAll = nullptr;
    QTimer *TimerSchedule = nullptr;
    QTimer *TimerClock = nullptr;
    QTimer *TimerPreVideo = nullptr;
    QTimer *TimerLogin = nullptr;
    QTimer *TimerSend = nullptr;
    QTimer *TimerPortWatch = nullptr;  // the play-signal ports' devices (unplugged adapters)
    QTimer *TimerCloseRequest = nullptr;
    TMultilanguage *Multilanguage1 = nullptr;
};
