// The start-up memory-card check of a cold start: 1 and a warning picture's name ("NuNoMem",
// "NuInvMem", "NuPocket", "NuLowMem") when the card's condition changed to one the user
// must hear about, 0 to go on, -1 when nothing changed since the last call.
#pragma once

// `first` 1 forgets the last card state seen and waits for the card layer's first answer.
// `pictureName` holds 16 characters. A new press of cross on either controller goes on.
int MemCardCheck(int first, char* pictureName);
// Starts the memory-card request layer.
void MemCardRequestStart();
