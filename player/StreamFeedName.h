#pragma once

#include <QString>

// The name under which a channel's players hand their picture and sound to
// the channel's stream output (intervideosink/interaudiosink and their
// sources share it). One name per channel, whichever player plays it.
inline QString StreamFeedName(int channel)
{
    return QStringLiteral("ravelle-channel-%1").arg(channel);
}
