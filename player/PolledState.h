#pragma once

#include "player/MediaGraph.h"
#include "player/SigmaStates.h"

// The state a poll of the player reports, from the stored state and what the
// graph says. A running graph within 500 ms of the media length, or one whose
// stream has ended or failed, has ended; a length of 0 or less never ends.
TSigmaStates PolledState(TSigmaStates stored, MediaGraph::State graph, int positionMs, int lengthMs, bool streamFinished);
