#pragma once

// The controls of the card decoder element, as GObject properties (integers).
inline constexpr const char *kCardBrightness = "brightness";      // 0..1000
inline constexpr const char *kCardSaturation = "saturation";      // 0..1000
inline constexpr const char *kCardContrast = "contrast";          // 0..1000
inline constexpr const char *kCardAudioChannel = "audio-channel";  // 0 both, 1 left, 2 right
inline constexpr const char *kCardOutFormat = "out-format";        // the TV output's format number
