#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a clip probe measures: length in whole seconds (or a negative code),
// total frames and the video format code (0 "MPEG1", 1 "MPEG2", 2 "DIVX", ...).
struct ClipMeasure {
    int length = 0;
    int frames = 0;
    int formatCode = -1;
};

// The class of a file by its name and first bytes: 0 MPEG, 2 AVI, 4 WAVE, 7 MP4/MOV, -1 other.
int SignatureClass(const QString &fileName);

// Each builds its own graph, measures without playing, writes the thumbnail
// beside the file and releases everything. formatCode is where the code
// starts (the signature class for MPEG).
ClipMeasure ProbeMpegClip(const QString &fileName, int formatCode);
ClipMeasure ProbeAviClip(const QString &fileName, int formatCode);
ClipMeasure ProbeHdClip(const QString &fileName);

// A warning box: parent (may be none), text.
using ProbeWarning = std::function<void(QWidget *parent, const QString &text)>;

// The probe the station's output mode (playMode: 0 decoder card, 1 HD output)
// calls for. Returns the length; frames and formatCode are written as the
// probe leaves them (untouched for a refused file).
int ProbeClip(QWidget *parent, const QString &fileName, int playMode, int &frames, int &formatCode, const ProbeWarning &warn);

// The thumbnail's name: the clip's with its extension replaced by ".jpg".
QString ThumbnailPath(const QString &fileName);
