#pragma once

// The level sent to a graph's sound output, in hundredths of a decibel
// (0 full, -10000 silent), for volume 0..100.
int HdVolumeLevel(int volume, bool mute);
int CardVolumeLevel(int volume, bool mute);
