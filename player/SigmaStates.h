#pragma once

// The player's state as its owner polls it.
enum TSigmaStates { F_READY, F_PLAYING, F_PAUSED, F_STOP, F_ENDED, F_CLOSED };
