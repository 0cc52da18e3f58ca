#pragma once

#include "data/ClipLoudness.h"

#include <QString>

// What a clip's measurement says to the operator: its figures, what kept
// figures from being measured, and whether the true-peak ceiling keeps it
// below the target of settings.
QString ClipLoudnessText(const ClipLoudness &loudness, const LoudnessSettings &settings);
