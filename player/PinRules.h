#pragma once

#include <QString>

#include <vector>

// A pin as the pin rules see it: its name, its direction and whether it
// offers an audio media type.
struct PinInfo {
    QString name;
    bool output = true;
    bool audio = false;
};

enum class StreamKind { Video, Audio };

struct AudioPinChoice {
    int index = -1;     // into the pin list; -1 none
    int audioKind = 0;  // 2 AC3, 3 AAC, else 0
};

// Each returns an index into pins (enumeration order), -1 for none; n is 1-based.
int FindStreamPinIndex(const std::vector<PinInfo> &pins, bool output, StreamKind kind, int n);
int FindNthPinIndex(const std::vector<PinInfo> &pins, bool output, int n);
int CountAudioPins(const std::vector<PinInfo> &pins);
AudioPinChoice FindAudioPinIndex(const std::vector<PinInfo> &pins, int track);

// Whether a sound output device of the given name takes part in the device walk.
// primaryOutput: the device belongs to the system's main sound service.
bool AudioDeviceCounts(const QString &name, bool primaryOutput);
