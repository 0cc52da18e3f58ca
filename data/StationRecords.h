#pragma once

#include "data/ClipLoudness.h"
#include "data/StreamSettingsCheck.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// A timed start point of today's program or overlay schedule.
struct TScheduleGroup {
    QString StartTime;          // "yyyy-mm-dd hh:mm:ss"
    std::int32_t EntryIndex = -1;
    // StartTime read once, in milliseconds since the epoch, so the 100 ms tick
    // compares numbers; none when StartTime does not read.
    std::optional<qint64> dueMs;
};

// One channel: its saved settings and its run-time state. The comment after a
// settings field names its key in the channel's section of the configuration.
struct TPlayerProperty {
    bool AutoSchedule = false;
    bool StartUp = false;                       // StartUp
    bool ScheduleStarted = false;
    QString Title;                              // Title
    std::int32_t ResumeEntry = -1;
    std::int32_t CurrentEntry = -1;
    std::int32_t PlayIndex = -1;                // PlayIndex
    std::uint8_t Volume = 80;                   // Volume
    QString ScheduleDir;
    QString OsdDir;
    QString ScheduleDate;
    std::vector<TScheduleGroup> TimedStarts;
    bool ScheduleActive = false;
    QString ClipOsd;
    QString ADImage;                            // ADImage
    QString StopTVFile;                         // StopTVFile
    QString OsdLogoImage;                       // OsdLogoImage
    std::int32_t ADX = 10;                      // ADX
    std::int32_t ADY = 10;                      // ADY
    std::int32_t OsdLogoX = 15;                 // OsdLogoX
    std::int32_t OsdLogoY = 25;                 // OsdLogoY
    QString FontName;                           // FontName
    QString OsdText;
    QString Content;                            // Content
    std::uint8_t InSideOsdDir = 0;              // InSideOsdDir
    std::uint8_t ShowTimeMode = 2;              // ShowTimeMode
    std::uint32_t RectColor = 255;              // RectColor
    std::uint32_t TextColor = 0xffffff;         // TextColor
    std::uint32_t FrameColor = 0xff0000;        // FrameColor
    std::int32_t PlayState = 0;
    bool VisibleLogo = true;                    // VisibleLogo
    bool VisibleRect = true;                    // VisibleRect
    bool TimeShowing = false;
    bool VisibleText = true;                    // VisibleText
    bool VisibleAdImg = true;                   // VisibleAdImg
    std::int32_t ScrollRepeats = 0;
    std::int32_t FontSize = 25;                 // FontSize
    std::int32_t ADImageWidth = 0;              // ADImageWidth
    std::int32_t ADImageHeight = 0;             // ADImageHeight
    std::int32_t TextDistance = 0;              // TextDistance
    std::int32_t OsdSpeed = 4;                  // OsdSpeed
    std::uint8_t OsdMode = 0;
    std::uint8_t OsdPictureMode = 0;
    std::int32_t TextHeight = 0;
    std::int32_t CrawlBaseY = 0;
    std::int32_t ScrollX = 610;
    QString OsdEndTime;
    QString OsdPictureEndTime;
    QString StopTVTime;                         // StopTVTime
    bool TimeStopTV = false;                    // TimeStopTV
    std::int32_t Comm32ID = -1;                 // Comm32ID
    LoudnessSettings Loudness;                  // LoudnessTarget, TruePeakMax
    StreamSettings Stream;                      // StreamUrl, StreamVideo, StreamSize, StreamFps, StreamVideoKbps,
                                                // StreamAudio, StreamAudioKbps, StreamMuxKbps
    // Why the file's stream settings were refused at the start; the channel
    // then plays on without its stream, and the file keeps what was written.
    std::optional<StreamRefusal> StreamRefused;
    bool SendPending = false;
    std::vector<TScheduleGroup> OsdTimedStarts;
};

// Station-wide parameters, including the rights of whoever is logged in.
struct TParameterInfo {
    bool AutoLogin = false;
    bool ScheduleClean = false;
    bool ShieldkeyFlag = false;
    bool ShutDownToday = false;
    QString ShutDownTime;
    QString AutoUser;
    QString AutoPassword;
    std::int32_t PlayMode = 1;      // 0 decoder card output, 1 HD output
    std::int32_t Popedom = -1;      // -1 nobody logged in, 0 operator, 1 super user
    QString Database;               // empty: the library file; else a shared server (LibraryLocation.h)
};

// The station's branding, read once at start-up.
struct TagentInformation {
    QString Splash;
    QString SoftName;
    QString Url;
    QString Content;                // the About text
};
