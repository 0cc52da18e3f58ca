/*
 * A modal dialog that edits the station's parameters on four tab pages: channels with loudness and
 * stream output, system options with the library database and status server, search paths, and
 * serial devices. The constructor builds the pages, then fill() reads the station into opened_ and
 * spreads it over the widgets. Per-channel loudness edits are kept in the list rows' item data,
 * and each channel has its own stream group in Streams. parameters() collects the widgets back
 * over a copy of opened_. BtnOKClick runs the checks in a fixed order, and only when all pass does
 * it apply, save and accept.
 */
#include "editors/ParamsForm.h"
#include "i18n/LanguageTexts.h"

#include "data/LibraryConnectionCheck.h"
#include "data/Station.h"
#include "data/TDM.h"
#include "editors/AccessibleNames.h"
#include "editors/EditTitleForm.h"
#include "editors/StreamSettingsText.h"
#include "i18n/ControlTexts.h"
#include "i18n/Multilanguage.h"
#include "platform/ProfileFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Length limit for the automatic-login user and password edits.
constexpr int kFieldLength = 16;
// Item data roles on the channel list rows. The logo coordinates and the three loudness values sit
// on column 0, and the start-up flag sits on column 1, so reads must use the same column.
constexpr int kXRole = Qt::UserRole;
constexpr int kYRole = Qt::UserRole + 1;
constexpr int kStartUpRole = Qt::UserRole + 2;
constexpr int kLoudnessOnRole = Qt::UserRole + 3;
constexpr int kLoudnessTargetRole = Qt::UserRole + 4;  // the texts as typed, checked at OK
constexpr int kTruePeakMaxRole = Qt::UserRole + 5;
// One format both shows the shutdown times and writes them back, so a time read with it
// round-trips unchanged.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Auto-default is turned off so that focusing a button does not make it the one Enter presses
// while typing in an edit.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// Creates a page parented to the tab widget and appends it as the next tab, so the order of calls
// fixes the tab order.
QWidget *page(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *p = named(new QWidget(pages), name);
    pages->addTab(p, caption);
    return p;
}

// The place is named by LibraryAddressText only when the text parses to a server, and by the raw
// text otherwise. Each check outcome picks its own language text. Outcomes carrying a detail pass
// it as the second argument.
QString LibraryCheckText(const LibraryCheckResult &result, const QString &text)
{
    const QString where = ParseLibraryAddress(text).server ? LibraryAddressText(*ParseLibraryAddress(text).server) : text;
    switch (result.outcome) {
    case LibraryCheck::Usable: return LanguageText("DatabaseTestOk").arg(where);
    case LibraryCheck::WillBeMade: return LanguageText("DatabaseTestEmpty").arg(where);
    case LibraryCheck::NotAServer: return LanguageText("DatabaseIsLocalFile");
    case LibraryCheck::Malformed: return LanguageText("LibraryServerBadAddress").arg(text);
    case LibraryCheck::HasPassword: return LanguageText("LibraryServerHasPassword");
    case LibraryCheck::Unreachable: return LanguageText("LibraryServerUnreachable").arg(where, result.detail);
    case LibraryCheck::LoginRefused: return LanguageText("LibraryServerLoginRefused").arg(where, result.detail);
    case LibraryCheck::Foreign: return LanguageText("LibraryServerForeign").arg(where);
    case LibraryCheck::OldServer: return LanguageText("LibraryServerOld").arg(where, result.detail);
    case LibraryCheck::NewerSchema: return LanguageText("LibraryServerNewer").arg(where, result.detail);
    }
    // Reached only for an outcome the switch does not list, which yields an empty text.
    return QString();
}

// The default folder chooser, starting at the given folder with no caption.
QString chooseFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

}  // namespace

// The services are taken by value, and missing choosers get defaults here, so later code calls
// chooseFolder and chooseLogo without testing them.
TParamsForm::TParamsForm(ParamsFormServices services, QWidget *parent) : QDialog(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("TParamsForm"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setModal(true);
    resize(720, 640);
    if (!services_.chooseFolder)
        services_.chooseFolder = chooseFolder;
    if (!services_.chooseLogo)
        services_.chooseLogo = ChooseLogoBitmap;

    // The pages are built in this order, which is the tab order. fill() has to come after all of
    // them because it writes into every page.
    PC_Params = named(new QTabWidget(this), "PC_Params");
    buildChannelPage();
    buildParamsPage();
    buildPathPage();
    buildDevicePage();
    BtnOK = button(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PC_Params, 1);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TParamsForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The language step runs before fill(), so the start-mode words that showChannelRow takes from
    // the hidden combo are the ones this step left in it.
    AttachMultilanguage(this, services_.station->paths.programDir);
    // The other channels' fields read as the first channel's do in the window's language.
    for (std::size_t k = 1; k < Streams.size(); ++k)
        CopyControlTexts(Streams.front().group, Streams[k].group);
    fill();
    // The time edits get their accessible names after the general naming, so each reads as its
    // day's check box text.
    NameControlsForAccessibility(this);
    for (int day = 0; day < 7; ++day)
        DTP_Week[day]->setAccessibleName(CB_Week[day]->text());
}

// The channel page: the list of channels, a loudness group that edits the selected row, and the
// stream groups below.
void TParamsForm::buildChannelPage()
{
    TabSheetChannel = page(PC_Params, "TabSheetChannel", QStringLiteral("频道设置"));
    LV_Channel = named(new QTreeWidget(TabSheetChannel), "LV_Channel");
    LV_Channel->setHeaderLabels({QStringLiteral("频道名称"), QStringLiteral("启动方式"), QStringLiteral("台标文件"),
                                 QStringLiteral("屏幕坐标")});
    LV_Channel->setRootIsDecorated(false);
    LV_Channel->setToolTip(QStringLiteral("双击条目弹出设置对话框"));
    LV_Channel->header()->resizeSection(0, 150);
    LV_Channel->header()->resizeSection(1, 90);
    LV_Channel->header()->resizeSection(2, 220);
    // Hidden combo that only carries the two start-mode words. Index 0 is shown for a channel
    // whose startUp is false and index 1 when it is true.
    startModeTexts_ = named(new QComboBox(TabSheetChannel), "CB_StartModeText");
    startModeTexts_->addItems({QStringLiteral("手动启动"), QStringLiteral("自动启动")});
    startModeTexts_->hide();
    GB_Loudness = named(new QGroupBox(QStringLiteral("响度控制"), TabSheetChannel), "GB_Loudness");
    CB_LoudnessOn = named(new QCheckBox(QStringLiteral("按目标响度播出"), GB_Loudness), "CB_LoudnessOn");
    EditLoudnessTarget = named(new QLineEdit(GB_Loudness), "EditLoudnessTarget");
    EditTruePeakMax = named(new QLineEdit(GB_Loudness), "EditTruePeakMax");
    auto *targetLabel = named(new QLabel(QStringLiteral("目标响度(LUFS)："), GB_Loudness), "LabelLoudnessTarget");
    targetLabel->setBuddy(EditLoudnessTarget);
    auto *peakLabel = named(new QLabel(QStringLiteral("真峰值上限(dBTP)："), GB_Loudness), "LabelTruePeakMax");
    peakLabel->setBuddy(EditTruePeakMax);
    auto *loudness = new QGridLayout(GB_Loudness);
    loudness->addWidget(CB_LoudnessOn, 0, 0, 1, 4);
    loudness->addWidget(targetLabel, 1, 0);
    loudness->addWidget(EditLoudnessTarget, 1, 1);
    loudness->addWidget(peakLabel, 1, 2);
    loudness->addWidget(EditTruePeakMax, 1, 3);

    auto *layout = new QVBoxLayout(TabSheetChannel);
    layout->addWidget(LV_Channel, 1);
    layout->addWidget(GB_Loudness);
    buildStreamGroups(layout);
    connect(LV_Channel, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { LV_ChannelDblClick(LV_Channel->indexOfTopLevelItem(item)); });
    // The old row must be saved before the new one is shown. In the other order, showLoudness
    // would overwrite the fields and the old row would store the new row's values.
    connect(LV_Channel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        keepLoudnessEdits(before);
        showLoudness(now);
    });
    // The target edit is usable only while loudness control is on. The ceiling edit stays enabled,
    // because its value is checked either way.
    connect(CB_LoudnessOn, &QCheckBox::toggled, EditLoudnessTarget, &QWidget::setEnabled);
}

void TParamsForm::buildParamsPage()
{
    TabSheetParams = page(PC_Params, "TabSheetParams", QStringLiteral("参数设置"));

    // Seven rows, one per day, each with a check box and a time. Index 0 is the first entry of
    // dayNames, and the object names run CB_Week0..CB_Week6 and DTP_Week0..DTP_Week6.
    GB_ShutDown = named(new QGroupBox(QStringLiteral("定时关机"), TabSheetParams), "GB_ShutDown");
    auto *week = new QGridLayout(GB_ShutDown);
    static const char *const dayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int day = 0; day < 7; ++day) {
        CB_Week[day] = new QCheckBox(QString::fromUtf8(dayNames[day]), GB_ShutDown);
        CB_Week[day]->setObjectName(QStringLiteral("CB_Week%1").arg(day));
        DTP_Week[day] = new QTimeEdit(GB_ShutDown);
        DTP_Week[day]->setObjectName(QStringLiteral("DTP_Week%1").arg(day));
        DTP_Week[day]->setDisplayFormat(kTimeFormat);
        week->addWidget(CB_Week[day], day, 0);
        week->addWidget(DTP_Week[day], day, 1);
    }

    GB_System = named(new QGroupBox(QStringLiteral("系统参数"), TabSheetParams), "GB_System");
    CB_ScheduleClean = named(new QCheckBox(QStringLiteral("自动清理一个星期前的制单节目"), GB_System), "CB_ScheduleClean");
    CB_AutoRun = named(new QCheckBox(QStringLiteral("开机自动加载"), GB_System), "CB_AutoRun");
    CB_AutoLogin = named(new QCheckBox(QStringLiteral("用户自动登陆"), GB_System), "CB_AutoLogin");
    EditAutoUser = named(new QLineEdit(GB_System), "EditAutoUser");
    EditAutoUser->setMaxLength(kFieldLength);
    EditAutoPassword = named(new QLineEdit(GB_System), "EditAutoPassword");
    EditAutoPassword->setMaxLength(kFieldLength);
    EditAutoPassword->setEchoMode(QLineEdit::Password);
    CB_ShieldKey = named(new QCheckBox(QStringLiteral("屏蔽系统热键"), GB_System), "CB_ShieldKey");
    // The warnings when the start-up entry cannot be written or deleted; only their texts are used.
    auto *userLabel = new QLabel(QStringLiteral("用户名："), GB_System);  // the edits' own labels
    userLabel->setBuddy(EditAutoUser);
    auto *passwordLabel = new QLabel(QStringLiteral("密码："), GB_System);
    passwordLabel->setBuddy(EditAutoPassword);
    auto *system = new QGridLayout(GB_System);
    system->addWidget(CB_ScheduleClean, 0, 0, 1, 2);
    system->addWidget(CB_AutoRun, 1, 0, 1, 2);
    system->addWidget(CB_AutoLogin, 2, 0, 1, 2);
    system->addWidget(userLabel, 3, 0);
    system->addWidget(EditAutoUser, 3, 1);
    system->addWidget(passwordLabel, 4, 0);
    system->addWidget(EditAutoPassword, 4, 1);
    system->addWidget(CB_ShieldKey, 5, 0, 1, 2);
    system->setRowStretch(6, 1);

    // The output mode is fixed at every start; its choice is kept but not shown.
    RG_PlayMode = named(new QGroupBox(QStringLiteral("播出方式选择(需要重启程序)"), TabSheetParams), "RG_PlayMode");
    // The button ids 0 and 1 are the playMode values that fill() and parameters() use.
    playModes_ = new QButtonGroup(RG_PlayMode);
    auto *modes = new QVBoxLayout(RG_PlayMode);
    const QString modeTexts[] = {QStringLiteral("1、解压卡输出"), QStringLiteral("2、高  清输出")};
    for (int i = 0; i < 2; ++i) {
        auto *mode = new QRadioButton(modeTexts[i], RG_PlayMode);
        playModes_->addButton(mode, i);
        modes->addWidget(mode);
    }
    RG_PlayMode->hide();

    auto *groups = new QHBoxLayout;
    groups->addWidget(GB_ShutDown);
    groups->addWidget(GB_System, 1);
    auto *layout = new QVBoxLayout(TabSheetParams);
    layout->addLayout(groups, 1);
    buildLibraryGroup(layout);
    buildHttpGroup(layout);

    // Turning automatic login on moves the focus to the user name. The signal is blocked while
    // fill() sets the box.
    connect(CB_AutoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            EditAutoUser->setFocus();
    });
    // qOverload selects the no-argument setFocus, so Enter in the user name moves on to the
    // password.
    connect(EditAutoUser, &QLineEdit::returnPressed, EditAutoPassword, qOverload<>(&QWidget::setFocus));
}

void TParamsForm::buildPathPage()
{
    TabSheetPath = page(PC_Params, "TabSheetPath", QStringLiteral("搜索路径设置"));
    LB_SearchPath = named(new QListWidget(TabSheetPath), "LB_SearchPath");
    BtnAddPath = button(TabSheetPath, "BtnAddPath", QStringLiteral("添加"));
    BtnDeletePath = button(TabSheetPath, "BtnDeletePath", QStringLiteral("删除"));
    BtnClearPath = button(TabSheetPath, "BtnClearPath", QStringLiteral("清空"));
    auto *note = named(new QLabel(QStringLiteral("当视频文件移动或改变目录名称，无需重新添加节目，增加搜索路径就可以正常播放。"),
                                  TabSheetPath),
                       "LabelPathNote");
    note->setWordWrap(true);
    // The mark of a path whose folder is not there; shown only beside such paths.
    missingPathMark_ = named(new QLabel(QStringLiteral("（路径不存在）"), TabSheetPath), "LabelPathMissing");
    missingPathMark_->hide();

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnAddPath);
    buttons->addWidget(BtnDeletePath);
    buttons->addWidget(BtnClearPath);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(LB_SearchPath, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(TabSheetPath);
    layout->addLayout(row, 1);
    layout->addWidget(note);

    connect(BtnAddPath, &QPushButton::clicked, this, &TParamsForm::BtnAddPathClick);
    connect(BtnDeletePath, &QPushButton::clicked, this, &TParamsForm::BtnDeletePathClick);
    connect(BtnClearPath, &QPushButton::clicked, this, &TParamsForm::BtnClearPathClick);
}

// The combos are empty here; fill() adds the ports, and it removes this page when the station has
// no COM32.
void TParamsForm::buildDevicePage()
{
    TabSheetDevice = page(PC_Params, "TabSheetDevice", QStringLiteral("外设控制"));
    CB_Comm1 = named(new QComboBox(TabSheetDevice), "CB_Comm1");
    CB_Comm2 = named(new QComboBox(TabSheetDevice), "CB_Comm2");
    auto *label1 = named(new QLabel(QStringLiteral("串口选择设备一："), TabSheetDevice), "LabelComm1");
    label1->setBuddy(CB_Comm1);
    auto *label2 = named(new QLabel(QStringLiteral("串口选择设备二："), TabSheetDevice), "LabelComm2");
    label2->setBuddy(CB_Comm2);
    auto *layout = new QGridLayout(TabSheetDevice);
    layout->addWidget(label1, 0, 0);
    layout->addWidget(CB_Comm1, 0, 1);
    layout->addWidget(label2, 1, 0);
    layout->addWidget(CB_Comm2, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
}

namespace {

// The file's words for the choices, in the order the stream fields list them.
const QStringList kStreamVideos{QStringLiteral("h264"), QStringLiteral("mpeg2")};
const QStringList kStreamAudios{QStringLiteral("mp2"), QStringLiteral("aac")};
constexpr int kStreamKbpsMax = 999999;  // the rules refuse what is too high, with a message naming the field

// Channel 0 gets the bare name and the others get the channel number appended, e.g.
// suffixed("GB_Stream", 2) gives "GB_Stream2".
QString suffixed(const char *name, int channel)
{
    return QString::fromLatin1(name) + (channel == 0 ? QString() : QString::number(channel));
}

QComboBox *streamChoice(QWidget *parent, const char *name, int channel, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(suffixed(name, channel));
    combo->addItems(items);
    return combo;
}

// Rates are entered in kbps from 0 to kStreamKbpsMax.
QSpinBox *streamRate(QWidget *parent, const char *name, int channel)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(suffixed(name, channel));
    spin->setRange(0, kStreamKbpsMax);
    return spin;
}

QLabel *streamLabel(QWidget *parent, const char *name, int channel, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(suffixed(name, channel));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Each channel's stream output, below the channel list: where it goes and how
// it is coded. The first channel's fields carry the design names, the others'
// the same followed by the channel's number.
void TParamsForm::buildStreamGroups(QBoxLayout *page)
{
    // One group per station channel, so Streams[k] belongs to channel k and to list row k. The
    // code that reads them still checks k against Streams.size().
    auto *outputs = named(new QGroupBox(QStringLiteral("输出流"), TabSheetChannel), "GB_Streams");
    SB_Streams = named(new QScrollArea(outputs), "SB_Streams");
    // Lets the inner widget follow the scroll area's width, so the grids stretch instead of
    // scrolling sideways.
    SB_Streams->setWidgetResizable(true);
    auto *groups = new QWidget(SB_Streams);
    auto *groupsLayout = new QVBoxLayout(groups);
    const int count = int(services_.station->channels.size());
    for (int k = 0; k < count; ++k) {
        Streams.push_back(buildStreamGroup(groups, k));
        groupsLayout->addWidget(Streams.back().group);
    }
    auto *note = named(new QLabel(QStringLiteral("地址留空则该频道不输出流。地址形式： udp://组播地址:端口?ttl=4&iface=网卡名 、 "
                                                 "udp://主机:端口 、 srt://主机:端口?mode=caller&latency=200&passphrase=密码 、 "
                                                 "srt://:端口?mode=listener 。复用码率为 0 时不填充空包。"),
                                  groups),
                       "LabelStreamNote");
    note->setWordWrap(true);
    groupsLayout->addWidget(note);
    groupsLayout->addStretch(1);
    SB_Streams->setWidget(groups);
    auto *layout = new QVBoxLayout(outputs);
    layout->addWidget(SB_Streams);
    // Stretch 2 against the channel list's 1 gives the stream groups the larger share of the
    // page's height.
    page->addWidget(outputs, 2);
}

// Builds the group for channel k. The combo items must keep the order of kStreamVideos,
// kStreamAudios, StreamSizeTexts() and StreamFpsTexts(), because only the index is carried across.
StreamControls TParamsForm::buildStreamGroup(QWidget *parent, int k)
{
    StreamControls f;
    f.group = new QGroupBox(parent);
    f.group->setObjectName(suffixed("GB_Stream", k));
    QGroupBox *g = f.group;
    f.url = new QLineEdit(g);
    f.url->setObjectName(suffixed("EditStreamUrl", k));
    f.url->setMaxLength(300);
    f.video = streamChoice(g, "CB_StreamVideo", k, {QStringLiteral("H.264"), QStringLiteral("MPEG-2")});
    f.size = streamChoice(g, "CB_StreamSize", k, StreamSizeTexts());
    f.fps = streamChoice(g, "CB_StreamFps", k, StreamFpsTexts());
    f.videoKbps = streamRate(g, "SE_StreamVideoKbps", k);
    f.audio = streamChoice(g, "CB_StreamAudio", k, {QStringLiteral("MP2"), QStringLiteral("AAC")});
    f.audioKbps = streamRate(g, "SE_StreamAudioKbps", k);
    f.muxKbps = streamRate(g, "SE_StreamMuxKbps", k);
    // Red, hidden label for a refusal met when the station started; fillStreams shows it only for
    // a channel that has one.
    f.refused = new QLabel(g);
    f.refused->setObjectName(suffixed("LabelStreamRefused", k));
    f.refused->setWordWrap(true);
    QPalette palette = f.refused->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    f.refused->setPalette(palette);
    f.refused->hide();

    auto *urlLabel = new QLabel(QStringLiteral("地址："), g);  // the edit's own label
    urlLabel->setBuddy(f.url);
    auto *grid = new QGridLayout(g);
    grid->addWidget(urlLabel, 0, 0);
    grid->addWidget(f.url, 0, 1, 1, 5);
    grid->addWidget(streamLabel(g, "LabelStreamVideo", k, QStringLiteral("视频编码："), f.video), 1, 0);
    grid->addWidget(f.video, 1, 1);
    grid->addWidget(streamLabel(g, "LabelStreamSize", k, QStringLiteral("画面尺寸："), f.size), 1, 2);
    grid->addWidget(f.size, 1, 3);
    grid->addWidget(streamLabel(g, "LabelStreamFps", k, QStringLiteral("帧率："), f.fps), 1, 4);
    grid->addWidget(f.fps, 1, 5);
    grid->addWidget(streamLabel(g, "LabelStreamVideoKbps", k, QStringLiteral("视频码率(kbps)："), f.videoKbps), 2, 0);
    grid->addWidget(f.videoKbps, 2, 1);
    grid->addWidget(streamLabel(g, "LabelStreamAudio", k, QStringLiteral("音频编码："), f.audio), 2, 2);
    grid->addWidget(f.audio, 2, 3);
    grid->addWidget(streamLabel(g, "LabelStreamAudioKbps", k, QStringLiteral("音频码率(kbps)："), f.audioKbps), 2, 4);
    grid->addWidget(f.audioKbps, 2, 5);
    grid->addWidget(streamLabel(g, "LabelStreamMuxKbps", k, QStringLiteral("复用码率(kbps)："), f.muxKbps), 3, 0);
    grid->addWidget(f.muxKbps, 3, 1);
    grid->addWidget(f.refused, 4, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return f;
}

// Both sizes bound the loop, so a channel without a group, or a group without a channel, is
// skipped.
void TParamsForm::fillStreams()
{
    for (std::size_t k = 0; k < Streams.size() && k < opened_.channels.size(); ++k) {
        const StreamControls &f = Streams[k];
        const ChannelParameters &channel = opened_.channels[k];
        const StreamSettings &s = channel.stream;
        f.url->setText(s.url);
        // indexOf gives -1 for a word not in the list, and std::max turns that into the first
        // item. For example, a video word outside kStreamVideos shows as the first entry, "H.264".
        f.video->setCurrentIndex(std::max(0, int(kStreamVideos.indexOf(StreamVideoText(s.video)))));
        f.size->setCurrentIndex(std::max(0, int(StreamSizeTexts().indexOf(StreamSizeText(s)))));
        f.fps->setCurrentIndex(std::max(0, int(StreamFpsTexts().indexOf(StreamFpsText(s)))));
        f.videoKbps->setValue(s.videoKbps);
        f.audio->setCurrentIndex(std::max(0, int(kStreamAudios.indexOf(StreamAudioText(s.audio)))));
        f.audioKbps->setValue(s.audioKbps);
        f.muxKbps->setValue(s.muxKbps);
        if (channel.streamRefused) {
            f.refused->setText(LanguageText("StreamRefusedAtStart").arg(StreamRefusalText(*channel.streamRefused, s)));
            f.refused->show();
        }
    }
}

// Turns a group's controls back into settings through the same text reader as the file. value()
// yields an empty text for an index of -1, and the spin box values are written as decimal text.
StreamSettings TParamsForm::streamSettings(const StreamControls &f) const
{
    auto choice = [](const QComboBox *combo, const QStringList &texts) {
        return texts.value(combo->currentIndex());
    };
    StreamSettingsTexts texts;
    texts.url = f.url->text();
    texts.video = choice(f.video, kStreamVideos);
    texts.size = choice(f.size, StreamSizeTexts());
    texts.fps = choice(f.fps, StreamFpsTexts());
    texts.videoKbps = QString::number(f.videoKbps->value());
    texts.audio = choice(f.audio, kStreamAudios);
    texts.audioKbps = QString::number(f.audioKbps->value());
    texts.muxKbps = QString::number(f.muxKbps->value());
    return ReadStreamSettings(texts).settings;
}

// Stream settings the channel could not send with are not written: the output
// page is shown with the field that breaks a rule, and the message names it.
bool TParamsForm::confirmStreams()
{
    // Stops at the first channel whose settings are refused, so the operator sees one message at a
    // time. Later channels are checked on the next OK.
    for (std::size_t k = 0; k < Streams.size(); ++k) {
        const StreamControls &f = Streams[k];
        const StreamSettings settings = streamSettings(f);
        const std::optional<StreamRefusal> refusal = RefuseStreamSettings(settings);
        if (!refusal)
            continue;
        const QTreeWidgetItem *row = LV_Channel->topLevelItem(int(k));
        // The message names the channel by its list title, or by the group's title when there is
        // no row for it.
        const QString title = row ? row->text(0) : f.group->title();
        PC_Params->setCurrentWidget(TabSheetChannel);
        QWidget *field = nullptr;
        switch (refusal->field) {
        case StreamField::Url: field = f.url; break;
        case StreamField::Video: field = f.video; break;
        case StreamField::Size: field = f.size; break;
        case StreamField::Fps: field = f.fps; break;
        case StreamField::VideoKbps: field = f.videoKbps; break;
        case StreamField::Audio: field = f.audio; break;
        case StreamField::AudioKbps: field = f.audioKbps; break;
        case StreamField::MuxKbps: field = f.muxKbps; break;
        }
        // The field may be below the visible part of the scroll area, so it is scrolled into view
        // before it takes the focus.
        SB_Streams->ensureWidgetVisible(field);
        field->setFocus();
        warn(StreamRefusalMessage(title, *refusal, settings));
        return false;
    }
    return true;
}

// The library's database, below the system parameters: it takes effect at the next start.
void TParamsForm::buildLibraryGroup(QBoxLayout *page)
{
    GB_Database = named(new QGroupBox(QStringLiteral("节目库"), TabSheetParams), "GB_Database");
    EditDatabase = named(new QLineEdit(GB_Database), "EditDatabase");
    EditDatabase->setMaxLength(300);
    auto *label = named(new QLabel(QStringLiteral("数据库："), GB_Database), "LabelDatabase");
    label->setBuddy(EditDatabase);
    BtnTestDatabase = button(GB_Database, "BtnTestDatabase", QStringLiteral("测试连接"));
    auto *note = named(new QLabel(QStringLiteral("留空则使用本机的节目库文件 ClipBaseM.dat。几台播出机共用一个节目库时填写 "
                                                 "PostgreSQL 服务器地址 postgresql://用户@主机:5432/数据库，密码写在该用户的 "
                                                 "~/.pgpass 中。更改在重新启动程序后生效。"),
                                  GB_Database),
                       "LabelDatabaseNote");
    note->setWordWrap(true);
    LabelDatabaseResult = named(new QLabel(GB_Database), "LabelDatabaseResult");
    LabelDatabaseResult->setWordWrap(true);
    LabelDatabaseResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QGridLayout(GB_Database);
    layout->addWidget(label, 0, 0);
    layout->addWidget(EditDatabase, 0, 1);
    layout->addWidget(BtnTestDatabase, 0, 2);
    layout->addWidget(note, 1, 0, 1, 3);
    layout->addWidget(LabelDatabaseResult, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    page->addWidget(GB_Database);
    connect(BtnTestDatabase, &QPushButton::clicked, this, &TParamsForm::BtnTestDatabaseClick);
    // textEdited fires only for the operator's typing, not for setText in fill(), so an old test
    // result is cleared once the text it described is changed.
    connect(EditDatabase, &QLineEdit::textEdited, LabelDatabaseResult, &QLabel::clear);
}

// The status page's server: its address and the token that guards it; a change
// reaches the running station when the dialog is confirmed.
void TParamsForm::buildHttpGroup(QBoxLayout *page)
{
    GB_Http = named(new QGroupBox(QStringLiteral("状态网页"), TabSheetParams), "GB_Http");
    EditHttpPort = named(new QLineEdit(GB_Http), "EditHttpPort");
    // Port is free text. HttpSettingsFromText reads it, and confirmHttp refuses what fails its
    // rules.
    EditHttpPort->setMaxLength(8);
    EditHttpBind = named(new QLineEdit(GB_Http), "EditHttpBind");
    EditHttpBind->setMaxLength(64);
    EditHttpToken = named(new QLineEdit(GB_Http), "EditHttpToken");
    EditHttpToken->setMaxLength(128);
    EditHttpToken->setEchoMode(QLineEdit::Password);
    auto *portLabel = new QLabel(QStringLiteral("端口："), GB_Http);  // the edits' own labels
    portLabel->setBuddy(EditHttpPort);
    auto *bindLabel = new QLabel(QStringLiteral("服务地址："), GB_Http);
    bindLabel->setBuddy(EditHttpBind);
    auto *tokenLabel = new QLabel(QStringLiteral("访问令牌："), GB_Http);
    tokenLabel->setBuddy(EditHttpToken);
    auto *note = named(new QLabel(QStringLiteral("端口为 0 时不提供状态网页。服务地址留空时只在本机 127.0.0.1 上提供；"
                                                 "在其他地址上提供须设置访问令牌。"),
                                  GB_Http),
                       "LabelHttpNote");
    note->setWordWrap(true);
    auto *layout = new QGridLayout(GB_Http);
    layout->addWidget(portLabel, 0, 0);
    layout->addWidget(EditHttpPort, 0, 1);
    layout->addWidget(bindLabel, 0, 2);
    layout->addWidget(EditHttpBind, 0, 3);
    layout->addWidget(tokenLabel, 1, 0);
    layout->addWidget(EditHttpToken, 1, 1, 1, 3);
    layout->addWidget(note, 2, 0, 1, 4);
    layout->setColumnStretch(3, 1);
    page->addWidget(GB_Http);
}

// Reads the station into opened_, which parameters() later copies. The second argument is the
// answer of startupShortcut(0), and it is false when no such service is given.
void TParamsForm::fill()
{
    const Station &station = *services_.station;
    opened_ = ReadStationParameters(station, services_.startupShortcut && services_.startupShortcut(0));

    if (!station.COM32)
        PC_Params->removeTab(PC_Params->indexOf(TabSheetDevice));
    PC_Params->setCurrentIndex(0);

    // showChannelRow creates each row, since the list is empty on the first call.
    for (int k = 0; k < int(opened_.channels.size()); ++k)
        showChannelRow(k, opened_.channels[std::size_t(k)]);
    // A port that is not a number shows as written, to be refused when confirmed.
    EditHttpPort->setText(opened_.http.port == kPortNotANumber
                              ? ProfileFile(station.paths.configFile()).readString(QStringLiteral("Common"), QStringLiteral("HttpPort"), QString())
                              : QString::number(opened_.http.port));
    EditHttpBind->setText(opened_.http.bind);
    EditHttpToken->setText(opened_.http.token);
    // Selecting the first row fires currentItemChanged with no previous row, which fills and
    // enables the loudness group.
    if (LV_Channel->topLevelItemCount() > 0)
        LV_Channel->setCurrentItem(LV_Channel->topLevelItem(0));

    CB_ShieldKey->setChecked(opened_.shieldKeys);
    CB_ScheduleClean->setChecked(opened_.scheduleClean);
    {
        // Blocked so that setting the box does not run the toggled handler and move the focus to
        // the user name.
        const QSignalBlocker quiet(CB_AutoLogin);
        CB_AutoLogin->setChecked(opened_.autoLogin);
    }
    EditAutoUser->setText(opened_.autoUser);
    // No password is kept for the automatic login; the field stays empty.
    EditAutoPassword->clear();
    // A playMode with no button leaves both unchecked. parameters() then keeps opened_.playMode
    // because checkedId() is -1.
    if (QAbstractButton *mode = playModes_->button(opened_.playMode))
        mode->setChecked(true);
    CB_AutoRun->setChecked(opened_.startWithSystem);

    for (const QString &path : opened_.searchPaths)
        addPathRow(path);
    fillStreams();
    EditDatabase->setText(opened_.database);

    // Shows a port by name alone when no device is known or the device path ends in "/name". For
    // example, "ttyS0" with device "/dev/ttyS0" shows as "ttyS0", while a device path with another
    // last part shows as "name (device)".
    auto portText = [this](const QString &name) {
        const QString device = services_.portDevice ? services_.portDevice(name) : QString();
        // An adapter named by its device link says it all by its name.
        const bool sayed = device.isEmpty() || device.endsWith(QLatin1Char('/') + name);
        return sayed ? name : QStringLiteral("%1 (%2)").arg(name, device);
    };
    for (const QString &name : station.serialPorts)
        CB_Comm1->addItem(portText(name));
    // The second combo gets ports only when there are at least two. It is enabled only when a
    // second channel exists too.
    if (station.serialPorts.size() > 1) {
        for (const QString &name : station.serialPorts)
            CB_Comm2->addItem(portText(name));
    }
    // The second device belongs to channel 1.
    CB_Comm2->setEnabled(station.serialPorts.size() > 1 && opened_.channels.size() > 1);
    // A saved index past the end of the list shows no selection. Since parameters() writes only
    // indexes of 0 or more, the saved index is kept.
    CB_Comm1->setCurrentIndex(opened_.port1 < CB_Comm1->count() ? opened_.port1 : -1);
    if (opened_.channels.size() > 1)
        CB_Comm2->setCurrentIndex(opened_.port2 < CB_Comm2->count() ? opened_.port2 : -1);
    else
        CB_Comm2->setCurrentIndex(-1);

    // Each day's time is read back with the same format it is written in.
    for (int day = 0; day < 7; ++day) {
        const WeekdayShutdown &d = opened_.shutdown[std::size_t(day)];
        CB_Week[day]->setChecked(d.enabled);
        DTP_Week[day]->setTime(QTime::fromString(d.time, kTimeFormat));
    }
}

// Writes a channel into its row, reusing the row's item or appending a new one, and keeps the
// parts the list does not show: the coordinates and start flag in item data, watch in watch_.
void TParamsForm::showChannelRow(int row, const ChannelParameters &channel)
{
    QTreeWidgetItem *item = LV_Channel->topLevelItem(row);
    if (!item)
        item = new QTreeWidgetItem(LV_Channel);
    item->setText(0, channel.title);
    item->setText(1, startModeTexts_->itemText(channel.startUp ? 1 : 0));
    item->setData(1, kStartUpRole, channel.startUp);
    item->setText(2, channel.logoFile);
    item->setText(3, QStringLiteral("%1 X %2").arg(channel.logoX).arg(channel.logoY));
    item->setData(0, kXRole, channel.logoX);
    item->setData(0, kYRole, channel.logoY);
    // watch_ grows to cover the row, so parameters() and the edit dialog find an entry for every
    // row shown.
    if (row >= int(watch_.size()))
        watch_.resize(std::size_t(row) + 1);
    watch_[std::size_t(row)] = channel.watch;
    // Loudness is on exactly when the channel has a target. An off channel shows the default
    // target, so turning it on starts from that value.
    item->setData(0, kLoudnessOnRole, channel.loudness.target.has_value());
    item->setData(0, kLoudnessTargetRole, QString::number(channel.loudness.target.value_or(LoudnessSettings{}.target.value())));
    item->setData(0, kTruePeakMaxRole, TruePeakMaxText(channel.loudness));
    // The stream group is titled after the channel, so both show the same name.
    if (std::size_t(row) < Streams.size())
        Streams[std::size_t(row)].group->setTitle(channel.title);
    // A row that is already current gets no currentItemChanged, so its fields are refreshed here.
    if (item == LV_Channel->currentItem())
        showLoudness(item);
}

// The loudness fields edit the channel chosen in the list; each row keeps what was typed for it.
void TParamsForm::keepLoudnessEdits(QTreeWidgetItem *row)
{
    // There is no previous row on the first selection.
    if (!row)
        return;
    row->setData(0, kLoudnessOnRole, CB_LoudnessOn->isChecked());
    row->setData(0, kLoudnessTargetRole, EditLoudnessTarget->text());
    row->setData(0, kTruePeakMaxRole, EditTruePeakMax->text());
}

void TParamsForm::showLoudness(const QTreeWidgetItem *row)
{
    // With no row selected, the whole group is disabled and the fields keep their old texts.
    GB_Loudness->setEnabled(row != nullptr);
    if (!row)
        return;
    CB_LoudnessOn->setChecked(row->data(0, kLoudnessOnRole).toBool());
    // setChecked emits toggled only when the state changes, so the target edit's enabled state is
    // set explicitly here as well.
    EditLoudnessTarget->setEnabled(CB_LoudnessOn->isChecked());
    EditLoudnessTarget->setText(row->data(0, kLoudnessTargetRole).toString());
    EditTruePeakMax->setText(row->data(0, kTruePeakMaxRole).toString());
}

// A target outside -40..-5 LUFS or a ceiling outside -10..0 dBTP is refused,
// on the channel that holds it.
bool TParamsForm::loudnessAccepted()
{
    // The selected row's fields are stored first, so every row is then judged from its item data.
    keepLoudnessEdits(LV_Channel->currentItem());
    for (int row = 0; row < LV_Channel->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = LV_Channel->topLevelItem(row);
        const std::optional<double> target = DecibelsFromText(item->data(0, kLoudnessTargetRole).toString());
        const std::optional<double> peak = DecibelsFromText(item->data(0, kTruePeakMaxRole).toString());
        // The target is checked only while loudness is on, but the ceiling is always checked. For
        // example, an off row with target "-50" passes, while an on row with "-50" is refused as
        // below the minimum.
        const bool targetBad = item->data(0, kLoudnessOnRole).toBool() &&
                               (!target || *target < kLoudnessTargetMin || *target > kLoudnessTargetMax);
        const bool peakBad = !peak || *peak < kTruePeakMaxMin || *peak > kTruePeakMaxMax;
        if (!targetBad && !peakBad)
            continue;
        PC_Params->setCurrentWidget(TabSheetChannel);
        // Selecting the row first saves the row it leaves and loads this one, so the field that
        // takes the focus holds the refused value.
        LV_Channel->setCurrentItem(item);
        // When both values are out of range, the target is reported and focused.
        warn(LanguageText(targetBad ? "LoudnessTargetOutOfRange" : "TruePeakMaxOutOfRange"));
        QLineEdit *field = targetBad ? EditLoudnessTarget : EditTruePeakMax;
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

// A folder that is not there is kept (its disk may come back) but marked.
void TParamsForm::addPathRow(const QString &path)
{
    auto *item = new QListWidgetItem(path, LB_SearchPath);
    item->setData(Qt::UserRole, path);
    if (!QFileInfo(path).isDir()) {
        item->setForeground(Qt::red);
        item->setText(path + QLatin1Char(' ') + missingPathMark_->text());
        item->setToolTip(missingPathMark_->text());
    }
}

// Starts from opened_ so values this form does not show are written back unchanged. Channels,
// search paths and the listed fields are then replaced by what the widgets hold.
StationParameters TParamsForm::parameters() const
{
    StationParameters p = opened_;
    p.channels.clear();
    for (int row = 0; row < LV_Channel->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = LV_Channel->topLevelItem(row);
        ChannelParameters channel{item->text(0), item->data(1, kStartUpRole).toBool(), item->text(2),
                                  item->data(0, kXRole).toInt(), item->data(0, kYRole).toInt(),
                                  watch_.at(std::size_t(row))};
        // The fields of the row chosen now hold its latest edits.
        const bool chosen = item == LV_Channel->currentItem();
        // The selected row's loudness is read from the live fields, because its item data is
        // updated only when the selection moves or the edits are checked at OK.
        const bool on = chosen ? CB_LoudnessOn->isChecked() : item->data(0, kLoudnessOnRole).toBool();
        const QString target = chosen ? EditLoudnessTarget->text() : item->data(0, kLoudnessTargetRole).toString();
        const QString peak = chosen ? EditTruePeakMax->text() : item->data(0, kTruePeakMaxRole).toString();
        // An off channel is passed to ReadLoudnessSettings as the word "off" in place of the
        // target text; the ceiling text is passed either way.
        channel.loudness = ReadLoudnessSettings(on ? target : QStringLiteral("off"), peak);
        if (std::size_t(row) < Streams.size())
            channel.stream = streamSettings(Streams[std::size_t(row)]);
        p.channels.push_back(channel);
    }
    // The port, bind address and token are read from their raw texts here; confirmHttp checks the
    // result.
    p.http = HttpSettingsFromText(EditHttpPort->text(), EditHttpBind->text(), EditHttpToken->text());
    for (int day = 0; day < 7; ++day)
        p.shutdown[std::size_t(day)] = {CB_Week[day]->isChecked(), DTP_Week[day]->time().toString(kTimeFormat)};
    p.scheduleClean = CB_ScheduleClean->isChecked();
    p.shieldKeys = CB_ShieldKey->isChecked();
    p.startWithSystem = CB_AutoRun->isChecked();
    p.autoLogin = CB_AutoLogin->isChecked();
    p.autoUser = EditAutoUser->text();
    // The play mode group is hidden, so the saved mode passes through unless a button is checked.
    p.playMode = playModes_->checkedId() >= 0 ? playModes_->checkedId() : opened_.playMode;
    p.database = EditDatabase->text().trimmed();
    p.searchPaths.clear();
    for (int row = 0; row < LB_SearchPath->count(); ++row) {
        p.searchPaths << LB_SearchPath->item(row)->data(Qt::UserRole).toString();
    }
    // A port that is not in this start's list (a removed adapter) keeps its setting.
    if (CB_Comm1->currentIndex() >= 0)
        p.port1 = CB_Comm1->currentIndex();
    // The second port is taken only when there is a second channel and a port is selected in
    // CB_Comm2.
    if (p.channels.size() > 1 && CB_Comm2->currentIndex() >= 0)
        p.port2 = CB_Comm2->currentIndex();
    return p;
}

// The edit dialog gets the channel from parameters(), so it sees the loudness and stream values
// typed but not yet stored. An accepted edit rewrites the row.
void TParamsForm::LV_ChannelDblClick(int row)
{
    if (row < 0 || row >= LV_Channel->topLevelItemCount())
        return;
    const ChannelParameters current = parameters().channels[std::size_t(row)];
    TEditTitleForm edit(current, services_.station->paths.programDir, services_.warn, services_.chooseLogo, this, row);
    if (edit.exec() == QDialog::Accepted) {
        showChannelRow(row, edit.channel());
        // The accessible names are renamed because the channel's stream fields are named after its
        // title, which may have changed.
        RefreshAccessibleNames(this);  // the channel's stream fields are named after its title
    }
}

void TParamsForm::BtnAddPathClick()
{
    // An empty answer means the chooser was cancelled.
    const QString folder = services_.chooseFolder(this, QString());
    if (folder.isEmpty())
        return;
    // The list as it stands now is handed to AddSearchPath. A row is added only when it reports
    // that the folder was added, and then for the last path.
    QStringList paths = parameters().searchPaths;
    if (AddSearchPath(paths, folder))
        addPathRow(paths.back());
}

void TParamsForm::BtnDeletePathClick()
{
    // Only a current item that is also selected is removed. Deleting a list item takes it out of
    // its list.
    if (QListWidgetItem *item = LB_SearchPath->currentItem(); item && item->isSelected())
        delete item;
}

void TParamsForm::BtnClearPathClick()
{
    LB_SearchPath->clear();
}

// Without a warning service, messages are dropped; the checks still return false and keep the
// dialog open.
void TParamsForm::warn(const QString &text)
{
    if (services_.warn)
        services_.warn(this, windowTitle(), text);
}

// The automatic login is marked on the account whose name and password the
// operator typed; wrong ones change no account and no record. With the
// password left empty, an automatic login that was on for the same account
// stays as it is: its password is not kept, so the dialog cannot show it again.
bool TParamsForm::confirmAutoLogin()
{
    // The station's parameters are changed only on success, and this check runs last at OK.
    TParameterInfo &params = services_.station->params;
    const QString user = EditAutoUser->text();
    const QString password = EditAutoPassword->text();
    const bool wanted = CB_AutoLogin->isChecked();
    if (wanted && opened_.autoLogin && password.isEmpty() && user == opened_.autoUser)
        return true;

    // A missing data module counts as refused. When turning automatic login off, the result is not
    // consulted.
    const bool marked = services_.dataModule && services_.dataModule->SetAutoLogin(user, password, wanted);
    if (wanted && !marked) {
        warn(LanguageText("AutoLoginRefused"));
        PC_Params->setCurrentWidget(TabSheetParams);
        // Both fields are cleared on refusal, so the operator types the account again.
        EditAutoUser->clear();
        EditAutoPassword->clear();
        EditAutoUser->setFocus();
        return false;
    }
    params.AutoLogin = wanted;
    params.AutoUser = wanted ? user : QString();
    // The station never keeps the automatic login's password.
    params.AutoPassword.clear();
    return true;
}

// The trial connection can wait out the connect timeout: it runs off the
// interface thread, and the button waits for its answer.
void TParamsForm::BtnTestDatabaseClick()
{
    // The text is captured at click time, so editing it while the test runs does not change what
    // is tested or what the answer names.
    const QString text = EditDatabase->text().trimmed();
    BtnTestDatabase->setEnabled(false);
    // The QPointer makes the answer be dropped if the dialog is destroyed before the test ends.
    const QPointer<TParamsForm> form(this);
    QThreadPool::globalInstance()->start([form, text] {
        const LibraryCheckResult result = CheckLibraryServer(text);
        // Queued to qApp, so the answer is handled on the interface thread and the widgets are
        // touched only there.
        QMetaObject::invokeMethod(
            qApp,
            [form, text, result] {
                if (form)
                    form->showDatabaseCheck(text, result);
            },
            Qt::QueuedConnection);
    });
}

// Re-enables the button that the test disabled, and repeats the result as an accessible
// description so that assistive tools read it too.
void TParamsForm::showDatabaseCheck(const QString &text, const LibraryCheckResult &result)
{
    LabelDatabaseResult->setText(LibraryCheckText(result, text));
    LabelDatabaseResult->setAccessibleDescription(LabelDatabaseResult->text());
    BtnTestDatabase->setEnabled(true);
}

// A database text the station could not read is not written: it would cost the next start its library.
bool TParamsForm::confirmDatabase()
{
    const QString text = EditDatabase->text().trimmed();
    const LibraryAddress address = ParseLibraryAddress(text);
    if (address.problem == LibraryAddressProblem::None)
        return true;
    const LibraryCheckResult result{address.problem == LibraryAddressProblem::HasPassword ? LibraryCheck::HasPassword
                                                                                           : LibraryCheck::Malformed,
                                    {}};
    LabelDatabaseResult->setText(LibraryCheckText(result, text));
    warn(LabelDatabaseResult->text());
    PC_Params->setCurrentWidget(TabSheetParams);
    EditDatabase->setFocus();
    return false;
}

// A watch value the station would refuse at its start (one typed into the
// file, say) is not written: the channel's row is shown and named.
bool TParamsForm::confirmWatch()
{
    // RefuseWatchEntry returns an empty text for an accepted entry. The first refused row is
    // selected and the list takes the focus.
    const StationParameters edited = parameters();
    for (int row = 0; row < int(edited.channels.size()); ++row) {
        const QString refusal = RefuseWatchEntry(row, edited.channels[std::size_t(row)].watch);
        if (refusal.isEmpty())
            continue;
        warn(refusal);
        PC_Params->setCurrentWidget(TabSheetChannel);
        LV_Channel->setCurrentItem(LV_Channel->topLevelItem(row));
        LV_Channel->setFocus();
        return false;
    }
    return true;
}

// Settings the status server could not serve with are not written: the same
// rules as at the start, and a trial of the address and port.
bool TParamsForm::confirmHttp()
{
    // The rules run first, and the listen trial runs only when they pass. A tryHttpListen service,
    // when given, replaces TryHttpListen.
    const HttpSettings http = parameters().http;
    QString refusal = RefuseHttpSettings(http);
    if (refusal.isEmpty())
        refusal = services_.tryHttpListen ? services_.tryHttpListen(http) : TryHttpListen(http);
    if (refusal.isEmpty())
        return true;
    warn(refusal);
    PC_Params->setCurrentWidget(TabSheetParams);
    EditHttpPort->setFocus();
    return false;
}

// The checks short-circuit in this order, so confirmAutoLogin, the only one that changes accounts,
// runs only after every other check has passed.
void TParamsForm::BtnOKClick()
{
    if (!loudnessAccepted() || !confirmDatabase() || !confirmWatch() || !confirmStreams() || !confirmHttp() || !confirmAutoLogin())
        return;
    Station &station = *services_.station;
    const StationParameters edited = parameters();
    // The station is updated before the start-up entry and the file are written. Failures of those
    // two only warn, and the dialog is still accepted.
    ApplyStationParameters(edited, station);

    // The shortcut service is called with 2 when start with the system is wanted and with 1 when
    // it is not.
    if (services_.startupShortcut && !services_.startupShortcut(edited.startWithSystem ? 2 : 1))
        warn(LanguageText(edited.startWithSystem ? "AutoRunNotCreated" : "AutoRunNotRemoved"));
    if (!SaveStationParameters(station, edited))
        warn(LanguageText("ParametersNotWritten").arg(station.paths.configFile()));
    accept();
}

// Returns true only when the dialog was confirmed with OK and its checks passed.
bool ShowParamsForm(const ParamsFormServices &services, QWidget *parent)
{
    TParamsForm form(services, parent);
    return form.exec() == QDialog::Accepted;
}
