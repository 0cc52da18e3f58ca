#pragma once

// The player's states, as its owner polls them.
enum TSigmaStates { F_READY, F_PLAYING, F_PAUSED, F_STOP, F_ENDED, F_CLOSED };
