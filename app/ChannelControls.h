#pragma once

class QComboBox;
class QLabel;
class QSlider;
class QTabWidget;
class QTreeWidget;
class QWidget;
class PanelStatusBar;
class TDSVodPlayer;

// The controls of one channel page, looked up by name once the page exists.
// Entry k belongs to channel k and to page k of the main window's tabs.
struct TChannelControls {
    QWidget *PanelDupMain = nullptr;
    QTreeWidget *LV_Manual = nullptr;
    QTreeWidget *LV_ScheduleOSD = nullptr;
    QTreeWidget *LV_AutoSchedule = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    TDSVodPlayer *Player = nullptr;  // owned by the main window; none when no player is made
    QTabWidget *PC_PlayerCtrl = nullptr;
    QLabel *LabelDuration = nullptr;
    QComboBox *CB_AudioChannel = nullptr;
    QSlider *TB_Pos = nullptr;
    QSlider *TB_Volume = nullptr;
    QLabel *LabelAlert = nullptr;         // shown while the channel has something to tell the operator
    QLabel *LabelStream = nullptr;        // the state of the channel's stream output; hidden without a stream
};
