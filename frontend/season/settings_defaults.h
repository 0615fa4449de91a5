// Cold-start values of the settings bytes, the contest entrants' selection bytes and the
// challenge mode's state.
#pragma once
#include <cstdint>

// Writes the defaults of bytes 0-94; bytes 95-103 keep what they held.
void SettingsDefaultsSet(uint8_t* settings);
// kind 73: entrant i's controller (byte 73 + i); kind 74: his league (byte 83 + i);
// i outside 0-9 and other kinds write nothing.
void EntrantSelectionSet(uint8_t* settings, int kind, int i, int value);

// The challenge set-up: line-up places 0-7 (player ids), a controller choice per place (0
// controller 1, 1 controller 2, 2 the computer), and innings, outs, pitch hand, pitch type
// and the mode flag (0 tournament, 1 one-on-one).
struct ChallengeState {
  int32_t order[8];
  int32_t sides[8];
  int32_t values[5];
};
// Players 0-7, controllers 1, 2, CPU, 2, 1, CPU, 1, 2, nine innings, three outs, a right hand,
// the fast ball, the tournament.
inline constexpr ChallengeState kBlcDefaults = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 1, 0, 2, 0, 1}, {9, 3, 0, 0, 0}};
ChallengeState* ChallengeStateGet();
// The challenge set-up back to its defaults.
void BlcDefaultsSet();
