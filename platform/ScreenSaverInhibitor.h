#pragma once

// Keeps the screen saver and display power-off away while the station runs:
// switches the X screen saver and DPMS off, and holds an inhibition on the
// desktop's screen-saver service where one runs. Nothing is undone at exit.
void InhibitScreenSaver();
