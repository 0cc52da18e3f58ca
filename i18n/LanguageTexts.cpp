/*
 * Holds a built-in table of program texts, each in Chinese and English under a key, and lets the
 * [Texts] section of a language file override them. UseLanguageTexts picks the file and the table
 * column from a language name, optionally appending the section filled with the table's defaults.
 * LanguageText then answers a key from the section's values, cached and read again whenever the
 * file's modification time changes, else from the table, else with the key itself. All of this
 * works on one process-wide CurrentTexts, which LanguageTextsScope switches for a while and puts
 * back.
 */
#include "i18n/LanguageTexts.h"

#include "i18n/LanguageFiles.h"
#include "platform/GbkText.h"
#include "platform/ProfileFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// One built-in text. The key is compared as Latin-1 and must match exactly; chinese and english
// are decoded as UTF-8 by ownText, so the literals must reach the binary as UTF-8.
struct TextEntry {
    const char *key;
    const char *chinese;
    const char *english;
};

// The defaults behind every key, in the order generate writes them and LanguageTextKeys lists
// them. Markers such as %1 stay in the text; LanguageText returns them unchanged, whether the text
// comes from this table or from the file.
const TextEntry kTexts[] = {
    {"AutoPageCaption", "自动播放[%1]",
     "Automatic[%1]"},
    {"PowerOffAt", "关机时间：%1",
     "Power-off at: %1"},
    {"PowerOffNotSet", "请设置关机时间",
     "No power-off time set"},
    {"PlaylistTotal", "时间总长度：%1",
     "Total length: %1"},
    {"ModeAutomatic", "自动",
     "Auto."},
    {"ModeManual", "手动",
     "Man."},
    {"AllClipTypes", "所有节目",
     "All programs"},
    {"CloseProgram", "是否要关闭应用程序？",
     "Do you want to close the program?"},
    {"NoOutputDevice", "没有检测到输出设备！",
     "No output device was found!"},
    {"StreamPortInUse", "端口已被占用（%1）",
     "Port in use (%1)"},
    {"StreamNoInterface", "没有这个网络接口：%1",
     "No such interface: %1"},
    {"StreamNetworkAway", "网络不通（%1）",
     "Network away (%1)"},
    {"StreamCannotSend", "无法发送（%1）",
     "Cannot send (%1)"},
    {"ResolutionAdvice", "建议使用1280 X 768的显示分辨率！",
     "Display resolution is proposed using 1280 X 768!"},
    {"NoRights", "用户权限不够,不能进行操作!",
     "Your rights do not allow this operation!"},
    {"ProgramAlreadyListed", "节目单里已经有这个节目：%1",
     "The program is already in the list: %1"},
    {"SerialPortsFailed", "串口 %1 无法打开，外设的播出信号不可用。",
     "Serial port %1 cannot be opened; the play signal to outside equipment is not available."},
    {"PreviewOpenError", "文件打开错误，错误代码[%1]",
     "File open error, error code[%1]"},
    {"MissingClipFile", "节目文件不存在，请检查文件路径！",
     "The program file does not exist, please check its path!"},
    {"EntryPlaying", "条目正在播出，不能删除！",
     "Entry is playing, cannot be deleted!"},
    {"ClearManualList", "确定要删除全部手动节目单吗？",
     "Are you sure you want to delete all the manual program list?"},
    {"CannotDeleteItems", "有条目不能删除",
     "Cannot delete Items"},
    {"AlreadyAutomatic", "该频道已经进入自动播出状态，不能手动播出！",
     "The channel has already entered the autoplay state, not manual play!"},
    {"AutomaticNoManual", "自动播出状态，不能手动播出！",
     "Automatic playback status, not manual play!"},
    {"StopEngineFirst", "请先停止引擎",
     "Stop engine, Please"},
    {"StopProgramQuestion", "是否要停止播出节目？",
     "If you want to stop the broadcast program?"},
    {"StopBroadcastQuestion", "是否要停止播出？",
     "Do you want to stop the broadcast?"},
    {"DeleteCurrent", "是否要删除当前数据？",
     "Do you want to delete the current data?"},
    {"ClearClipType", "是否要清空当前类型素节目？",
     "Do you want to clear the programs of the current type?"},
    {"ChooseClipType", "请选择具体节目类型,不能在全部节目类型里面添加！",
     "Please choose a program type; programs cannot be added to all types!"},
    {"ChooseTypeInTree", "请在左边的类型列表里选择节目类型！",
     "Please select the type of program on the left tree list!"},
    {"LibraryNotWritten", "节目库未能写入：%1",
     "The clip library could not be written: %1"},
    {"NotMediaFile", "不是媒体文件：%1",
     "Not a media file: %1"},
    {"FileMissing", "文件不存在：%1",
     "The file does not exist: %1"},
    {"FileUnreadable", "文件无法读取：%1",
     "The file cannot be read: %1"},
    {"FileEmpty", "文件是空的：%1",
     "The file is empty: %1"},
    {"ClipNameBadCharacters", "节目名称不能含有制表符或换行！",
     "The program name cannot hold tabs or line breaks!"},
    {"TypeNameBadCharacters", "类型名称不能含有制表符或换行！",
     "The type name cannot hold tabs or line breaks!"},
    {"ClipNameTaken", "%1：节目名称 %2 已经存在",
     "%1: the program name %2 already exists"},
    {"FilesNotAdded", "以下文件没有添加：",
     "These files were not added:"},
    {"BulkAddCaption", "批添加",
     "Add several"},
    {"BulkAddCancel", "取消",
     "Cancel"},
    {"ClipEditorAdding", "节目管理【添加节目】",
     "Programs [add program]"},
    {"ClipEditorEditing", "节目管理【编辑节目】",
     "Programs [edit program]"},
    {"EnterClipName", "请输入节目名称！",
     "Please enter the name of a program!"},
    {"ChooseClipTypeField", "请选择节目类型！",
     "Please select the type of program!"},
    {"ChooseFileName", "请选择节目文件！",
     "Please select a file name!"},
    {"ClipNameExists", "节目名称已经存在，请重新输入！",
     "The program name already exists, please input again!"},
    {"DataSaved", "数据保存成功!",
     "Data saved!"},
    {"ClipTypeAddCaption", "节目类型【添加】",
     "Program type [add]"},
    {"ClipTypeAddPrompt", "请输入新的节目类型：",
     "Enter the new program type:"},
    {"ClipTypeEditCaption", "节目类型【编辑】",
     "Program type [edit]"},
    {"ClipTypeEditPrompt", "更改为新的类型：",
     "Change to the new type:"},
    {"UsersUnreadable", "用户表未能读取：%1",
     "The user table could not be read: %1"},
    {"UserAndPasswordRequired", "用户名和密码不能为空，请输入",
     "User name and password cannot be empty, please enter them"},
    {"UserNotSaved", "用户帐号未能保存：%1",
     "The user account could not be saved: %1"},
    {"UserExists", "用户名已经存在，请重新输入？",
     "The user name already exists, please enter another."},
    {"WrongLogin", "请输入正确的用户名或密码！",
     "Please enter a correct user name and password!"},
    {"PasswordsDiffer", "两次输入的密码不一致，请重新输入！",
     "The two passwords differ, please enter them again!"},
    {"AccountNotSaved", "帐号未能保存：%1",
     "The account could not be saved: %1"},
    {"NoLibraryLogin", "节目库 ClipBaseM.dat 没有打开，无法登录。节目照常播出，编辑功能不可用。",
     "The clip library ClipBaseM.dat is not open, so nobody can log in. Programs play as usual; editing is not available."},
    {"LibraryNotADatabase", "节目库文件 %1 不是数据库，无法打开。",
     "The clip library file %1 is not a database and cannot be opened."},
    {"LibraryUnopenable", "节目库文件 %1 无法打开：%2",
     "The clip library file %1 cannot be opened: %2"},
    {"LibraryKeptAsIs", "该文件保持原样，未作任何改动，可供恢复。",
     "The file is kept as it is, unchanged, for recovery."},
    {"LibraryMissingThisRun", "本次运行没有节目库：节目照常播出，节目库、手动节目单和用户登录不可用。",
     "This run has no clip library: programs play as usual; the clip library, the manual playlists and the login are not available."},
    {"ClipChangedElsewhere", "该节目在您打开之后已被其他工作站修改或删除，本次修改没有保存。请重新打开该节目再修改。",
     "Someone else changed or deleted this program after you opened it; your change was not saved. Open the program again and repeat the change."},
    {"LibraryUnreachable", "无法连接节目库服务器，修改没有保存。节目照常播出，服务器恢复后即可编辑。",
     "The clip library server cannot be reached; the change was not saved. Programs play as usual; editing is possible again once the server is back."},
    {"LibraryServerBadAddress", "数据库地址 %1 无法识别：请填写 postgresql://用户@主机:5432/数据库，或留空使用本机节目库文件。",
     "The database address %1 is not understood: write postgresql://user@host:5432/database, or leave it empty for the library file."},
    {"LibraryServerHasPassword", "数据库地址中不能写密码：请把密码写在 ~/.pgpass 中。",
     "The database address must not hold a password: put the password in ~/.pgpass."},
    {"LibraryServerUnreachable", "无法连接节目库服务器 %1：%2",
     "The clip library server %1 cannot be reached: %2"},
    {"LibraryServerLoginRefused", "节目库服务器 %1 拒绝登录：%2",
     "The clip library server %1 refused the login: %2"},
    {"LibraryServerForeign", "服务器 %1 上的数据库属于其他应用程序，节目库不会写入该数据库。",
     "The database on %1 belongs to another application; the clip library does not write into it."},
    {"LibraryServerOld", "节目库服务器 %1 版本过旧（%2），至少需要 PostgreSQL 12。",
     "The clip library server %1 is too old (%2); PostgreSQL 12 or newer is needed."},
    {"LibraryServerNewer", "服务器 %1 上的节目库由更新版本的程序建立，本程序不会改动它：%2",
     "The clip library on %1 was made by a newer program; this program does not change it: %2"},
    {"LibraryServerKeepsTrying", "节目照常播出，工作站会自动重新连接节目库服务器。",
     "Programs play as usual; the station keeps trying to reach the clip library server."},
    {"LibraryServerAway", "节目库服务器无法连接：节目照常播出，编辑功能暂不可用。",
     "The clip library server cannot be reached: programs play as usual; editing is not available until it is back."},
    {"LibraryServerBack", "节目库服务器已重新连接。",
     "The clip library server is reachable again."},
    {"DatabaseTestOk", "连接成功：%1",
     "Connection made: %1"},
    {"DatabaseTestEmpty", "连接成功：%1 是空数据库，工作站首次启动时在其中建立节目库。",
     "Connection made: %1 is an empty database; the station makes the clip library in it on its first start."},
    {"DatabaseIsLocalFile", "未填写服务器：工作站使用本机的节目库文件 ClipBaseM.dat。",
     "No server given: the station uses its own library file ClipBaseM.dat."},
    {"AutoLoginRefused", "用户名或密码不正确,不能设置自动登陆!",
     "The user name or password is wrong; automatic login cannot be set!"},
    {"ParametersNotWritten", "参数未能写入配置文件：%1",
     "The parameters could not be written to the configuration file: %1"},
    {"ScheduleDesignCaption", "节目单设计--[当前频道:%1] 节目单文件:%2",
     "Program schedule design--[channel: %1] schedule file: %2"},
    {"ScheduleUnreadable", "节目单文件无法读取：%1",
     "The schedule file cannot be read: %1"},
    {"ScheduleNotSaved", "节目单未能保存：%1",
     "The schedule could not be saved: %1"},
    {"ScheduleTimeInvalid", "'%1' 不是有效的时间",
     "'%1' is not a valid time"},
    {"DateError", "日期错误，请重新选择！",
     "Date error, please select again!"},
    {"CopyDone", "拷贝数据成功！",
     "Data copied!"},
    {"CopyIncomplete", "拷贝没有全部完成。",
     "The copy did not complete."},
    {"CopyNotWritten", "未能写入：",
     "Not written:"},
    {"CopyWritten", "已写入：",
     "Written:"},
    {"CopyNothingWritten", "(无)",
     "(none)"},
    {"OsdScheduleDesignCaption", "字幕单设计--[当前频道:%1] 字幕单文件:%2",
     "Caption schedule design--[channel: %1] caption file: %2"},
    {"OsdEntryValuesReplaced", "该条字幕的以下数值无法识别，已换成默认值：%1",
     "These values of the entry do not read and are replaced: %1"},
    {"OsdScheduleNotSaved", "字幕单没有保存：无法写入 %1",
     "The schedule was not saved: %1 cannot be written"},
    {"OsdFilesNotWritten", "以下文件没有写成：",
     "These files could not be written:"},
    {"OsdEditCaption", "编辑字幕",
     "Edit caption"},
    {"PictureMissing", "图片文件不存在或不是图片：%1",
     "The picture file is missing or is not a picture: %1"},
    {"PictureNotTaken", "图片文件不存在或不是图片，没有采用：%1",
     "The picture file is missing or is not a picture and was not taken: %1"},
    {"OsdSettingsNotSaved", "设置没有保存：无法写入配置文件 %1",
     "The settings were not saved: %1 cannot be written"},
    {"ScheduleCharacterNotSaved", "节目单未能保存：第 %1 行的“%2”含有节目单文件无法保存的字符 %3。",
     "The schedule could not be saved: “%2” in row %1 holds the character %3, which a schedule file cannot store."},
    {"ClipsCharacterRefused", "以下节目含有节目单文件无法保存的字符，没有加入：",
     "These programs hold a character a schedule file cannot store and were not added:"},
    {"OsdEntryCharacterRefused", "“%1”含有字幕单文件无法保存的字符 %2。",
     "“%1” holds the character %2, which a schedule file cannot store."},
    {"OsdScheduleCharacterNotSaved", "字幕单没有保存：第 %1 行的“%2”含有字幕单文件无法保存的字符 %3。",
     "The schedule was not saved: “%2” in row %1 holds the character %3, which a schedule file cannot store."},
    {"TitleCharacterRefused", "标题名称含有无法保存的字符！",
     "The title holds a character that cannot be saved!"},
    {"SerialPortBack", "串口 %1 已恢复，外设的播出信号重新可用。",
     "The serial port %1 is back; the play signal goes out again."},
    {"SerialPortGone", "串口 %1 已断开并关闭，设备接回后自动重新打开。",
     "The serial port %1 has gone and is closed; it opens again when the device is back."},
    {"ClipOpenFailed", "节目文件无法打开：%1（已失败 %2 次）",
     "Cannot open the clip file: %1 (failed %2 times)"},
    {"AsRunNotWritten", "播出记录无法写入：%1",
     "The as-run log cannot be written: %1"},
    {"RelayNotPlayed", "转播条目第 %1 行不能播出：%2（%3）",
     "The relay in row %1 is not played: %2 (%3)"},
    {"RelaySourceFailed", "转播信号中断：%1，正在播出垫片并重试",
     "The relay source sends nothing: %1. The filler is on air while it is tried again"},
    {"RelayNoSource", "没有填写转播信号源",
     "no source is given"},
    {"RelayUnsupportedKind", "只能转播 udp://、srt://、rtsp://、http(s):// 信号源",
     "only udp://, srt://, rtsp:// and http(s):// sources can be relayed"},
    {"RelayMalformed", "信号源地址格式错误",
     "the source address is malformed"},
    {"RelayUdpForm", "udp 信号源须为 udp://地址:端口，可加 ?iface=网卡",
     "a udp source is udp://address:port, optionally with ?iface=interface"},
    {"RelaySrtMode", "srt 模式只能是 caller 或 listener",
     "the srt mode must be caller or listener"},
    {"RelaySrtForm", "srt 信号源须为 srt://地址:端口（listener 可省略地址）",
     "an srt source is srt://address:port (a listener may leave out the address)"},
    {"RelayHlsForm", "http(s) 信号源须指向 HLS 播放列表",
     "an http(s) source must name an HLS playlist"},
    {"RelayNoLength", "转播长度不能为零",
     "the length must not be zero"},
    {"AutoRunNotCreated", "未能创建开机自动加载项，系统启动时不会自动运行本程序！",
     "The start-up entry could not be created: the program will not start with the system!"},
    {"AutoRunNotRemoved", "未能删除开机自动加载项，系统启动时仍会自动运行本程序！",
     "The start-up entry could not be deleted: the program will still start with the system!"},
    {"PowerOffCountdown", "系统将在 %1 秒后关机。",
     "The system powers off in %1 seconds."},
    {"WatchAlarmBlack", "黑场",
     "Black picture"},
    {"WatchAlarmFreeze", "画面静止",
     "Frozen picture"},
    {"WatchAlarmSilence", "无声",
     "Silence"},
    {"WatchAlarmStall", "输出停止",
     "Output stalled"},
    {"WatchAlarmSince", "%1（自 %2 起）",
     "%1 (since %2)"},
    {"WatchOutputGood", "输出正常",
     "Output good"},
    {"WatchNotWatched", "未监看",
     "Not watched"},
    {"WatchStateName", "播出监看",
     "On-air watch"},
    {"WatchAsRunAlarm", "告警：%1",
     "Alarm: %1"},
    {"WatchJournalRaised", "通道 %1 告警：%2，节目 %3",
     "Channel %1 alarm: %2, clip %3"},
    {"WatchJournalCleared", "通道 %1 告警解除：%2",
     "Channel %1 alarm cleared: %2"},
    {"WatchValueOutOfRange", "通道 %1：%2=%3 不被接受：监看时长须为 0 至 %4 秒的整数，仍用默认值。",
     "Channel %1: %2=%3 is refused: the watch takes whole seconds from 0 to %4; the default stands."},
    {"HttpPortInvalid", "状态网页服务未启动：端口 %1 无效（0 为关闭，1 至 65535）。",
     "The status web server did not start: port %1 is not valid (0 is off, 1 to 65535)."},
    {"HttpBindInvalid", "状态网页服务未启动：本机没有地址 %1。",
     "The status web server did not start: this machine has no address %1."},
    {"HttpBindNeedsToken", "状态网页服务未启动：在本机回环以外的地址 %1 上提供服务须设置 HttpToken。",
     "The status web server did not start: serving on %1, beyond the loopback, needs an HttpToken."},
    {"HttpListenFailed", "状态网页服务未启动：无法在地址 %1 端口 %2 上监听（%3）。",
     "The status web server did not start: cannot listen on address %1 port %2 (%3)."},
    {"WatchValueRefused", "通道 %1 的“%2”监看时长 %3 不被接受：须为 0 至 %4 秒的整数（0 为不监看）。",
     "Channel %1: the watch time of \"%2\", %3, is refused: it takes whole seconds from 0 to %4 (0 is off)."},
    {"WatchNoticeName", "设置提示",
     "Settings notice"},
    {"HttpPortRefused", "状态网页的端口 %1 无效：0 为关闭，或 1 至 65535。",
     "The status page's port %1 is not valid: 0 is off, or 1 to 65535."},
    {"HttpBindRefused", "状态网页的服务地址 %1 不是本机的地址。",
     "The status page's address %1 is not an address of this machine."},
    {"HttpTokenNeeded", "在本机回环以外的地址 %1 上提供状态网页须设置访问令牌。",
     "Serving the status page on %1, beyond the loopback, needs an access token."},
    {"HttpListenRefused", "状态网页无法在地址 %1 端口 %2 上监听：%3。",
     "The status page cannot listen on address %1 port %2: %3."},
    {"HttpPortTaken", "该端口已被其他程序占用",
     "another program holds the port"},
    {"HttpPortPrivileged", "1024 以下的端口须有绑定的权限（root 或 CAP_NET_BIND_SERVICE）",
     "a port below 1024 needs the right to bind it (root or CAP_NET_BIND_SERVICE)"},
    {"WebPageTitle", "播出状态",
     "On-air status"},
    {"WebToken", "访问令牌：",
     "Access token:"},
    {"WebTokenEnter", "确定",
     "Enter"},
    {"WebOffline", "播出站没有应答。",
     "The station does not answer."},
    {"WebEngine", "自动播出",
     "Engine"},
    {"WebOn", "开",
     "on"},
    {"WebOff", "关",
     "off"},
    {"WebState", "状态",
     "State"},
    {"WebPlaying", "播出中",
     "Playing"},
    {"WebPaused", "暂停",
     "Paused"},
    {"WebStopped", "停止",
     "Stopped"},
    {"WebStopPicture", "停播画面",
     "Stop picture"},
    {"WebClip", "当前节目",
     "On air"},
    {"WebPosition", "已播",
     "Position"},
    {"WebLeft", "剩余",
     "left"},
    {"WebNext", "下一条",
     "Next"},
    {"WebAt", "开始于",
     "at"},
    {"WebAlarms", "告警",
     "Alarms"},
    {"WebNoAlarm", "无",
     "none"},
    {"WebAsRun", "今日播出记录",
     "Today's as-run log"},
    {"WebFirstFrame", "首帧",
     "First frame"},
    {"WebLastFrame", "末帧",
     "Last frame"},
    {"WebName", "名称",
     "Name"},
    {"WebEnding", "结束方式",
     "Ending"},
    {"SavingCopies", "正在保存拷贝的文件，请稍候……",
     "Saving the copied files, please wait..."},
    {"LoudnessNotMeasured", "尚未测量响度",
     "Loudness not measured yet"},
    {"LoudnessFigures", "%1 LUFS，响度范围 %2 LU，真峰值 %3 dBTP",
     "%1 LUFS, loudness range %2 LU, true peak %3 dBTP"},
    {"LoudnessNoAudio", "没有音频",
     "No audio"},
    {"LoudnessSilent", "只有静音",
     "Silence only"},
    {"LoudnessTooShort", "太短，没有响度值",
     "Too short for a loudness figure"},
    {"LoudnessPartial", "文件中途无法解码：数值只含此前部分",
     "The file failed to decode part-way: the figures cover what came before"},
    {"LoudnessFirstTrack", "有多个音轨：只测量了第一个",
     "Several audio tracks: the first one was measured"},
    {"LoudnessUndecodable", "音频无法解码",
     "The audio cannot be decoded"},
    {"LoudnessHeldByCeiling", "受真峰值上限所限，比目标低 %1 LU 播出",
     "Plays %1 LU below the target: its true peak meets the ceiling"},
    {"LoudnessTargetOutOfRange", "目标响度必须在 -40 到 -5 LUFS 之间！",
     "The loudness target must lie between -40 and -5 LUFS!"},
    {"TruePeakMaxOutOfRange", "真峰值上限必须在 -10 到 0 dBTP 之间！",
     "The true-peak ceiling must lie between -10 and 0 dBTP!"},
    {"LoudnessValueRefused", "通道 %1：%2=%3 不被接受：须在 %4 至 %5 之间，仍用默认值。",
     "Channel %1: %2=%3 is refused: it must lie between %4 and %5; the default stands."},
    {"OutputLevelMeter", "输出电平",
     "Output level"},
    {"OutputLevelDescription", "各声道峰值与瞬时响度，标记为目标响度",
     "Peak of each channel and momentary loudness, with the target marked"},
    {"StreamFieldUrl", "输出地址",
     "Stream address"},
    {"StreamFieldVideo", "视频编码",
     "Video codec"},
    {"StreamFieldSize", "画面尺寸",
     "Picture size"},
    {"StreamFieldFps", "帧率",
     "Frame rate"},
    {"StreamFieldVideoKbps", "视频码率",
     "Video rate"},
    {"StreamFieldAudio", "音频编码",
     "Audio codec"},
    {"StreamFieldAudioKbps", "音频码率",
     "Audio rate"},
    {"StreamFieldMuxKbps", "复用码率",
     "Mux rate"},
    {"StreamUrlMalformed", "应写成 udp://主机:端口 或 srt://主机:端口，后面可带 ?参数=值",
     "it must read udp://host:port or srt://host:port, optionally followed by ?key=value"},
    {"StreamUrlScheme", "不支持“%1”，只能用 udp 或 srt",
     "%1 is not supported: use udp or srt"},
    {"StreamUrlKey", "不认识参数“%1”",
     "unknown setting %1"},
    {"StreamUrlMode", "不认识 SRT 模式“%1”，应为 caller 或 listener",
     "unknown SRT mode %1: use caller or listener"},
    {"StreamUrlHost", "缺少主机地址",
     "it names no host"},
    {"StreamUrlPort", "端口应在 1 到 65535 之间",
     "the port must lie between 1 and 65535"},
    {"StreamUrlTtl", "ttl 应在 0 到 255 之间",
     "ttl must lie between 0 and 255"},
    {"StreamUrlInterface", "“%1”不是网卡名称",
     "%1 is not a network interface name"},
    {"StreamUrlLatency", "SRT 延时应在 %1 到 %2 毫秒之间",
     "the SRT latency must lie between %1 and %2 ms"},
    {"StreamUrlPassphrase", "SRT 密码应为 %1 到 %2 个字符",
     "the SRT passphrase must have %1 to %2 characters"},
    {"StreamValueUnknown", "“%1”不在可选的值之中",
     "%1 is not one of the choices"},
    {"StreamRateOutOfRange", "%1 超出范围，应在 %2 到 %3 kbps 之间",
     "%1 is out of range: it must lie between %2 and %3 kbps"},
    {"StreamMuxTooLow", "%1 kbps 不够，至少要 %2 kbps（视频加音频，再加 5% 和 64 kbps 的传输开销），或填 0 不填充空包",
     "%1 kbps is not enough: at least %2 kbps (video and audio plus 5% and 64 kbps of transport overhead), or 0 for no padding"},
    {"StreamRefusalDetail", "%1：%2",
     "%1: %2"},
    {"StreamRefused", "频道“%1”的输出流设置不能使用。%2",
     "The stream settings of channel %1 cannot be used. %2"},
    {"StreamRefusedAtStart", "启动时没有使用这些设置，频道不输出流。%1",
     "These settings were refused at the start; the channel sends no stream. %1"},
    {"StreamSending", "输出流：正在发送，%1 kbps",
     "Stream: sending, %1 kbps"},
    {"StreamSendingSrt", "输出流：SRT 接收端已连接，正在发送，%1 kbps",
     "Stream: SRT receiver connected, sending, %1 kbps"},
    {"StreamWaiting", "输出流：正在等待 SRT 接收端连接",
     "Stream: waiting for an SRT receiver"},
    {"StreamFailing", "输出流：无法发送（%1），正在重试",
     "Stream: cannot send (%1), retrying"},
    {"StreamRefusedLine", "输出流：设置不能使用，没有发送（%1）",
     "Stream: settings refused, not sending (%1)"},
};

// The language whose texts LanguageText returns. An empty file means no language file, so only the
// table answers; english picks the table's column; read set to false makes the next lookup read
// the file again; modified is the file's modification time at the last read, null while the file
// is missing.
struct CurrentTexts {
    QString file;
    bool english = false;
    bool read = false;
    QDateTime modified;
    QHash<QString, QString> values;  // by key in lower case; blank values left out
};

// One instance for the process, shared by every function below and by LanguageTextsScope. Before
// any UseLanguageTexts it has no file and english is false, so LanguageText returns the Chinese
// column.
CurrentTexts &current()
{
    static CurrentTexts texts;
    return texts;
}

// Linear, exact and case-sensitive search, run on each lookup the file does not answer; nullptr
// when the table lacks the key. So "autopagecaption" finds nothing here, though it would match the
// file key AutoPageCaption.
const TextEntry *entryOf(const QString &key)
{
    for (const TextEntry &entry : kTexts) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

// Decodes the English column when english is set, else the Chinese one.
QString ownText(const TextEntry &entry, bool english)
{
    return QString::fromUtf8(english ? entry.english : entry.chinese);
}

// Read again whenever the file changed, so a file put in place or removed is followed.
void readIfChanged(CurrentTexts &texts)
{
    const QFileInfo info(texts.file);
    // A missing file gets a null time; while it stays missing the null times compare equal and
    // nothing is read again.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (texts.read && modified == texts.modified)
        return;
    // Recorded before the file test, so a missing or non-regular path is noted once and values
    // stay empty until its time changes. Removing the file thus drops the overrides, and the table
    // answers again.
    texts.read = true;
    texts.modified = modified;
    texts.values.clear();
    if (!info.isFile())
        return;
    const ProfileFile file(texts.file);
    const QString section = LanguageTextsSection();
    // Keys are folded to lower case, and of keys that differ only in case the first in sectionKeys
    // order is kept. Blank values are skipped, so a line "PowerOffNotSet=   " leaves the table's
    // text in force.
    for (const QString &key : file.sectionKeys(section)) {
        const QString value = file.readString(section, key, QString());
        if (!value.trimmed().isEmpty() && !texts.values.contains(key.toLower()))
            texts.values.insert(key.toLower(), value);
    }
}

// Read-only as an operator marks a file: not writable by this user, or without a write bit for
// anyone, which also catches a file the superuser could still write. A file that does not exist is
// not read-only, since appending creates it.
bool markedReadOnly(const QFileInfo &info)
{
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite));
}

// Appended, so the rest of the file keeps its bytes.
void generate(const QString &languageFile, bool english)
{
    // The folder must already exist: nothing here creates the Lang folder, and without it the file
    // is not written.
    const QFileInfo info(languageFile);
    if (!QFileInfo(info.absolutePath()).isDir() || markedReadOnly(info))
        return;
    // A section already present, whatever it holds, is not added again, so a translator's edits
    // stay as they are.
    if (ProfileFile(languageFile).sectionExists(LanguageTextsSection()))
        return;
    // The leading line break starts the header on a line of its own even when the file does not
    // end in one.
    QString text = QStringLiteral("\r\n[") + LanguageTextsSection() + QStringLiteral("]\r\n");
    // The defaults go in the column the language picks: a file whose language name holds "english"
    // gets the English texts, any other, e.g. GERMAN.ini, the Chinese ones for a translator to
    // replace.
    for (const TextEntry &entry : kTexts)
        text += QLatin1String(entry.key) + u'=' + ownText(entry, english) + QStringLiteral("\r\n");
    QFile file(languageFile);
    // The whole section is encoded with unicodeToGbk and appended in a single write.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(unicodeToGbk(text));
}

}  // namespace

// The section name shared by generate, readIfChanged and any caller reading the section itself.
QString LanguageTextsSection()
{
    return QStringLiteral("Texts");
}

// Example: "ENGLISH" gives <programDir>/Lang/ENGLISH.ini with english set; an empty name gives no
// file, so only the table answers, in its Chinese column, as IsEnglishLanguage("") is false.
void UseLanguageTexts(const QString &programDir, const QString &languageName, bool writeMissing)
{
    const QString file = LanguageFilePath(programDir, languageName);
    const bool english = IsEnglishLanguage(languageName);
    // The section is appended before the switch, so the read that the next lookup makes already
    // sees it.
    if (!file.isEmpty() && writeMissing)
        generate(file, english);
    CurrentTexts &texts = current();
    // The cache is dropped only when the file or the column changes; calling again with the same
    // language keeps the values and skips the reread.
    if (texts.file != file || texts.english != english) {
        texts.file = file;
        texts.english = english;
        texts.read = false;
    }
}

// Saves the file and column in force before switching, so the destructor can put them back.
LanguageTextsScope::LanguageTextsScope(const QString &programDir, const QString &languageName, bool writeMissing)
    : previousFile_(current().file), previousEnglish_(current().english)
{
    UseLanguageTexts(programDir, languageName, writeMissing);
}

LanguageTextsScope::~LanguageTextsScope()
{
    CurrentTexts &texts = current();
    // Restores only what differs and marks the cache stale: the values of the outer language are
    // read again on the next lookup rather than kept. Scopes nested in one block end in reverse
    // order, so each puts back the language of the scope around it.
    if (texts.file != previousFile_ || texts.english != previousEnglish_) {
        texts.file = previousFile_;
        texts.english = previousEnglish_;
        texts.read = false;
    }
}

QString LanguageText(const char *key)
{
    // The key is read as Latin-1, so it must be plain ASCII to match the table.
    const QString name = QString::fromLatin1(key);
    CurrentTexts &texts = current();
    // With a file set, the file is checked for a change on every call, then searched by the
    // lowered key.
    if (!texts.file.isEmpty()) {
        readIfChanged(texts);
        if (const auto value = texts.values.constFind(name.toLower()); value != texts.values.cend())
            return *value;
    }
    const TextEntry *entry = entryOf(name);
    // Falls back to the table's column for the current language, then to the key itself:
    // LanguageText("Unknown") returns "Unknown".
    return entry ? ownText(*entry, texts.english) : name;
}

QStringList LanguageTextKeys()
{
    QStringList keys;
    // Every table key, in table order, whatever the file holds.
    for (const TextEntry &entry : kTexts)
        keys << QString::fromLatin1(entry.key);
    return keys;
}

// The built-in Chinese text alone, ignoring the current language and its file; empty for an
// unknown key, where LanguageText would return the key.
QString ChineseLanguageText(const QString &key)
{
    const TextEntry *entry = entryOf(key);
    return entry ? ownText(*entry, false) : QString();
}

// The English counterpart, by the same rules: table only, empty when the key is unknown.
QString EnglishLanguageText(const QString &key)
{
    const TextEntry *entry = entryOf(key);
    return entry ? ownText(*entry, true) : QString();
}
