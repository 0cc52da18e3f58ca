#pragma once

#include "data/Station.h"
#include "data/TDM.h"

// Where the station's library is: ClipBaseM.dat in the program folder, or the
// server of key Database of section Common with the station's identity and
// its local copy of what playout needs.
LibrarySource StationLibrarySource(const Station &station);
