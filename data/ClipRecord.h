#pragma once

#include "data/ClipLoudness.h"

#include <QString>

// One row of the clip library (table ClipLib).
struct ClipRecord {
    int ClipID = -1;            // assigned by the database on insert
    QString ClipName;
    QString CN_PY;              // pinyin abbreviation of ClipName
    int CN_Len = 0;             // characters of CN_PY
    QString ClipType;
    int Volume = 50;
    QString Singer_Role;
    QString SR_PY;
    QString FileName;
    QString ClipOsd;
    int Duration = 0;           // whole seconds
    int TotalFrame = 0;
    QString Videofmt;
    int PaiHang = 0;            // play count
    int Balance = 2;            // audio track: 0 left, 1 right, 2 both
    ClipLoudness loudness;      // Loudness, LoudnessRange, TruePeak, LoudnessNotes
    int RowVersion = 0;         // raised by every edit; an edit of an older version is refused

    bool operator==(const ClipRecord &) const = default;
};

// One entry of a channel's saved manual playlist with its clip (ListClip joined with ClipLib).
struct ManualListRow {
    int ListID = -1;
    int IconStates = 0;         // the entry's play mode
    ClipRecord clip;
};

// What a saved manual playlist entry holds besides its channel.
struct ManualListItem {
    int ClipID = -1;
    int IconStates = 0;
};
