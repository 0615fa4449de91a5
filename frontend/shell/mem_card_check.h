// The start-up memory-card check: 0 when the card state is acceptable, else a warning
// picture's name is written ("NuNoMem", "NuInvMem", "NuPocket", "NuLowMem") and the
// result is non-zero (-1: nothing changed since the last check).
#pragma once

// mode 1 resets the check, 0 continues it. `pictureName` holds 16 characters.
// Not built yet: every card is taken as acceptable (said once).
int MemCardCheck(int mode, char* pictureName);
// The memory-card request layer's start (nothing to start yet).
void MemCardRequestStart();
