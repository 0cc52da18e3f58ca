#pragma once

#include "data/ClipLoudness.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <optional>

// Decodes the audio of a media file as fast as it decodes and measures it
// (ITU-R BS.1770: integrated loudness, loudness range, true peak). Video is
// passed over without being decoded. Blocks its caller for the whole file:
// never call it on the interface thread.
//
// A file the decoders cannot read, one without audio, silent or too short is
// measured as far as it goes and the notes say why figures are missing; a
// file that fails part-way keeps the figures of what came before. None only
// when the file does not exist or cancel was set.
std::optional<ClipLoudness> MeasureClip(const QString &file, const std::atomic<bool> *cancel = nullptr);

// How a decoding run ended, as MeasureClip saw it.
struct DecodingOutcome {
    bool failed = false;       // the decoders raised an error
    bool audioFound = false;   // an audio track reached the meter
    int audioTracks = 0;
    std::size_t frames = 0;    // audio frames measured before the end
    int rate = 0;
};
// The measurement of a run: the meter's figures with the notes that say
// what the run met and why figures are missing.
ClipLoudness ConcludeMeasurement(ClipLoudness figures, const DecodingOutcome &run);
