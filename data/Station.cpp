/*
 * Keeps the process-wide Station: built on the first call, then the same object is returned.
 */
#include "data/Station.h"

Station &TheStation()
{
    static Station station;
    return station;
}
