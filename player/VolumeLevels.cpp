/*
 * Maps a volume of 0..100 to hundredths of a decibel, by a log curve for the HD output and by a
 * fixed table for the card. Mute gives -10000 in both.
 */
#include "player/VolumeLevels.h"

#include <algorithm>
#include <array>
#include <cmath>

int HdVolumeLevel(int volume, bool mute)
{
    // Volume 50 gives level 5000, and ln(5001) * 1085.73 ≈ 9248, so the result is -752. Level
    // 10000 comes out at about 0, and level 0 at -10000.
    const int level = mute ? 0 : std::clamp(volume * 100, 0, 10000);
    return int(std::lround(std::log(level + 1.0) * 1085.73)) - 10000;
}

int CardVolumeLevel(int volume, bool mute)
{
    // Entry i is the level for volume 100 - i.
    static constexpr std::array<int, 101> kLevels = {
        0,     -4,    -8,    -13,   -17,   -22,   -26,   -31,   -36,   -40,   -45,   -50,    -55,    -60,    -65,    -70,   -75,
        -80,   -86,   -91,   -96,   -102,  -107,  -113,  -119,  -124,  -130,  -136,  -142,   -148,   -154,   -161,   -167,  -173,
        -180,  -187,  -193,  -200,  -207,  -214,  -221,  -229,  -236,  -244,  -251,  -259,   -267,   -275,   -283,   -292,  -301,
        -309,  -318,  -327,  -337,  -346,  -356,  -366,  -376,  -387,  -397,  -408,  -420,   -431,   -443,   -455,   -468,  -481,
        -494,  -508,  -522,  -537,  -552,  -568,  -585,  -602,  -619,  -638,  -657,  -677,   -698,   -721,   -744,   -769,  -795,
        -823,  -853,  -886,  -920,  -958,  -1045, -1096, -1154, -1221, -1301, -1397, -1522, -1698, -10000, -10000, -10000};
    // Volume 100 reads entry 0, which is 0. Volume 3 reads -1698, while volume 2 and below, and
    // mute, read -10000.
    return kLevels[std::size_t(mute ? 100 : 100 - std::clamp(volume, 0, 100))];
}
