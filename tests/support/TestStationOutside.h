#pragma once

#include "app/StationWiring.h"

// The outside that every test station shares: its clock, message boxes, card
// overlay and the two play-signal ports. A test adds what it needs beside them.
inline StationOutside TestStationOutside(Station &station, const Clock &clock, OperatorMessages &messages,
                                         CardOverlay &cardOverlay, SerialPort &port1, SerialPort &port2)
{
    StationOutside outside;
    outside.station = &station;
    outside.clock = &clock;
    outside.messages = &messages;
    outside.cardOverlay = &cardOverlay;
    outside.playSignalPort1 = &port1;
    outside.playSignalPort2 = &port2;
    return outside;
}
