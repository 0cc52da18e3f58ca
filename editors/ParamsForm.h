#pragma once

#include "editors/StationParameters.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;
struct LibraryCheckResult;
class QTreeWidgetItem;
class TDM;
struct Station;

// What the parameters dialog needs of the world outside the station records.
struct ParamsFormServices {
    Station *station = nullptr;
    TDM *dataModule = nullptr;      // the operator accounts; none: no account can log in automatically
    // The start-up entry: 0 tells whether it exists, 1 removes it, 2 creates it.
    std::function<bool(int action)> startupShortcut;
    std::function<void(QWidget *parent, const QString &caption, const QString &text)> warn;
    // Folder and picture choosers; "" when the operator cancelled.
    std::function<QString(QWidget *parent, const QString &start)> chooseFolder;
    std::function<QString(QWidget *parent, const QString &current)> chooseLogo;
    // The device behind a port name, shown beside it; may be empty.
    std::function<QString(const QString &portName)> portDevice;
    // The message for status server settings that could not listen, empty when they can;
    // none: a trial listen (TryHttpListen). The running station knows its own server's port.
    std::function<QString(const HttpSettings &settings)> tryHttpListen;
};

// The fields of one channel's stream output, on the channel page.
struct StreamControls {
    QGroupBox *group = nullptr;             // titled with the channel's title
    QLineEdit *url = nullptr;               // StreamUrl; empty: no stream
    QComboBox *video = nullptr;             // StreamVideo
    QComboBox *size = nullptr;              // StreamSize
    QComboBox *fps = nullptr;               // StreamFps
    QSpinBox *videoKbps = nullptr;          // StreamVideoKbps
    QComboBox *audio = nullptr;             // StreamAudio
    QSpinBox *audioKbps = nullptr;          // StreamAudioKbps
    QSpinBox *muxKbps = nullptr;            // StreamMuxKbps; 0: no padding
    QLabel *refused = nullptr;              // why the start did not use the file's settings; hidden otherwise
};

// TParamsForm, "系统参数设置": the station-wide settings on four pages.
// Works on a copy of the settings; "确定" puts them into the records and
// writes the configuration file once, "取消" leaves records and files alone.
class TParamsForm : public QDialog {
    Q_OBJECT
public:
    explicit TParamsForm(ParamsFormServices services, QWidget *parent = nullptr);

    QTabWidget *PC_Params = nullptr;
    QWidget *TabSheetChannel = nullptr;     // 频道设置
    QWidget *TabSheetParams = nullptr;      // 参数设置
    QWidget *TabSheetPath = nullptr;        // 搜索路径设置
    QWidget *TabSheetDevice = nullptr;      // 外设控制, only with the serial-port features on

    QTreeWidget *LV_Channel = nullptr;      // 频道名称, 启动方式, 台标文件, 屏幕坐标
    QGroupBox *GB_Loudness = nullptr;       // 响度控制, of the channel chosen in LV_Channel
    QCheckBox *CB_LoudnessOn = nullptr;     // 按目标响度播出
    QLineEdit *EditLoudnessTarget = nullptr;  // LUFS
    QLineEdit *EditTruePeakMax = nullptr;     // dBTP
    QScrollArea *SB_Streams = nullptr;      // below the channel list: each channel's stream output
    std::vector<StreamControls> Streams;    // one per channel, in channel order

    QGroupBox *GB_ShutDown = nullptr;       // 定时关机
    QCheckBox *CB_Week[7] = {};             // 星期日 .. 星期六
    QTimeEdit *DTP_Week[7] = {};
    QGroupBox *GB_System = nullptr;         // 系统参数
    QCheckBox *CB_ScheduleClean = nullptr;
    QCheckBox *CB_AutoRun = nullptr;        // 开机自动加载
    QCheckBox *CB_AutoLogin = nullptr;
    QLineEdit *EditAutoUser = nullptr;
    QLineEdit *EditAutoPassword = nullptr;
    QCheckBox *CB_ShieldKey = nullptr;
    QGroupBox *RG_PlayMode = nullptr;       // 播出方式选择(需要重启程序); never shown

    QListWidget *LB_SearchPath = nullptr;
    QPushButton *BtnAddPath = nullptr;
    QPushButton *BtnDeletePath = nullptr;
    QPushButton *BtnClearPath = nullptr;

    QGroupBox *GB_Database = nullptr;       // 节目库, on the parameters page
    QLineEdit *EditDatabase = nullptr;      // [Common] Database
    QPushButton *BtnTestDatabase = nullptr;
    QLabel *LabelDatabaseResult = nullptr;  // what the last test found

    QGroupBox *GB_Http = nullptr;           // 状态网页, on the parameters page
    QLineEdit *EditHttpPort = nullptr;      // [Common] HttpPort; 0: off
    QLineEdit *EditHttpBind = nullptr;      // [Common] HttpBind; empty: the loopback
    QLineEdit *EditHttpToken = nullptr;     // [Common] HttpToken, shown as a password


    QComboBox *CB_Comm1 = nullptr;
    QComboBox *CB_Comm2 = nullptr;

    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // The settings as the dialog's controls hold them now.
    StationParameters parameters() const;

private:
    void buildChannelPage();
    void buildParamsPage();
    void buildPathPage();
    void buildDevicePage();
    void buildStreamGroups(QBoxLayout *page);
    StreamControls buildStreamGroup(QWidget *parent, int channel);
    void fillStreams();
    StreamSettings streamSettings(const StreamControls &fields) const;
    bool confirmStreams();
    void buildLibraryGroup(QBoxLayout *page);
    void buildHttpGroup(QBoxLayout *page);
    void fill();
    void showChannelRow(int row, const ChannelParameters &channel);
    void addPathRow(const QString &path);
    void keepLoudnessEdits(QTreeWidgetItem *row);
    void showLoudness(const QTreeWidgetItem *row);
    bool loudnessAccepted();

    void LV_ChannelDblClick(int row);
    void BtnAddPathClick();
    void BtnDeletePathClick();
    void BtnClearPathClick();
    void BtnOKClick();
    void BtnTestDatabaseClick();
    void showDatabaseCheck(const QString &text, const LibraryCheckResult &result);
    bool confirmAutoLogin();
    bool confirmDatabase();
    bool confirmWatch();
    bool confirmHttp();
    void warn(const QString &text);

    ParamsFormServices services_;
    StationParameters opened_;              // the settings when the dialog opened
    QComboBox *startModeTexts_ = nullptr;   // the texts of the start modes, for the channel list
    QLabel *missingPathMark_ = nullptr;
    QButtonGroup *playModes_ = nullptr;
    std::vector<WatchEntry> watch_;         // each channel row's watch, as its dialog left it
};

// Opens the dialog modally; true when it was confirmed.
bool ShowParamsForm(const ParamsFormServices &services, QWidget *parent);
