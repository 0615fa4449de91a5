// Built-in names for the hidden name mode: 39 first names, 39 last names and the
// spoken-name id the commentary says each pair with.
#pragma once

constexpr int kRandomNameFirstSize = 10;  // at most 9 characters and a terminator
constexpr int kRandomNameLastSize = 12;   // at most 11 characters and a terminator
constexpr int kRandomNameFullSize = kRandomNameFirstSize + kRandomNameLastSize;

int RandomPersonName_Count();  // 39

// Entry index (taken modulo 39 when 39 or more): its id, "first last", first and last.
// Any output may be null.
void RandomPersonName(int index, int* id, char* full, char* first, char* last);

// Serves the name-refresh request of the hidden name mode for the 20 players on the
// field (team 0 slots 0-9, then team 1): picks a random starting entry, gives player i
// entry start + i, writes the spoken-name id and the names into his player record in the
// league data block, and returns the full names for the models' name texts (and, when
// `lastNames` is not null, the last names for their short names). Player ids outside the
// league get a name text only. Clears the request.
void RandomPersonName_RefreshPlayers(const int playerIds[20], char fullNames[20][kRandomNameFullSize],
                                     char lastNames[20][kRandomNameLastSize] = nullptr);
