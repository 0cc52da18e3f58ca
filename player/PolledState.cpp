/*
 * With a positive length, a paused graph reports paused and a running one reports playing or
 * ended; a stopped graph, like a length of 0 or less, keeps the stored state.
 */
#include "player/PolledState.h"

TSigmaStates PolledState(TSigmaStates stored, MediaGraph::State graph, int positionMs, int lengthMs, bool streamFinished)
{
    if (lengthMs <= 0)
        return stored;
    switch (graph) {
    case MediaGraph::State::Paused:
        return F_PAUSED;
    case MediaGraph::State::Running:
        return positionMs < lengthMs - 500 && !streamFinished ? F_PLAYING : F_ENDED;
    case MediaGraph::State::Stopped:
        break;
    }
    return stored;
}
