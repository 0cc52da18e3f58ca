#pragma once

#include "editors/ClipLibrary.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>

class OperatorMessages;
class QWidget;
class TDM;

// What the clip library windows work with; the station fills it, tests fill it with fakes.
struct ClipLibraryServices {
    TDM *dm = nullptr;
    OperatorMessages *messages = nullptr;
    ClipProber probe;
    QString programDir;  // holds Lang/ with the windows' texts; empty: the designed texts
    // Media files the operator chose, several when multiple is set; empty when cancelled.
    std::function<QStringList(QWidget *parent, bool multiple, const QString &filter)> chooseFiles;
    // An edited clip was saved: the manual playlists that show it take its track and caption.
    std::function<void(const ClipRecord &clip)> clipEdited;
    // The loudness settings the clip editor reckons a clip's gain with (the first channel's).
    std::function<LoudnessSettings()> loudnessSettings;
};

// The station's services: the real probe for the output mode playMode (read at
// every probe: the parameters dialog may change it) and the desktop's open dialog.
ClipLibraryServices StationClipLibrary(TDM &dm, OperatorMessages &messages, const QString &programDir,
                                       const std::int32_t &playMode);

// The desktop's open dialog, starting in and remembering the data module's media folder.
QStringList ChooseMediaFiles(TDM &dm, QWidget *parent, bool multiple, const QString &filter);
