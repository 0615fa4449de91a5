// Cold-start values of the settings bytes, the contest entrants' selection bytes and the
// challenge mode's state.
#pragma once
#include <cstdint>

// Writes the defaults of bytes 0-94; bytes 95-103 keep what they held.
void SettingsDefaultsSet(uint8_t* settings);
// kind 73: entrant i's controller (byte 73 + i); kind 74: his league (byte 83 + i);
// i outside 0-9 and other kinds write nothing.
void EntrantSelectionSet(uint8_t* settings, int kind, int i, int value);

struct ChallengeState {
  int32_t order[8];
  int32_t sides[8];
  int32_t values[5];
};
ChallengeState* ChallengeStateGet();
void ChallengeStateReset();
