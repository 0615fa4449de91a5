// The widget managers of the overlay, made once by the overlay's start-up in a fixed
// order and read by every screen. Null until made (and where the overlay could not be
// made at all, so nothing is drawn).
#pragma once

class FePalette;

extern FePalette* g_fePalette;
