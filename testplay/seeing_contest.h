// The seeing player (testplay/seeing_player.h) at the home-run contest's controllers: a
// person who watches batting practice and swings. Every pitch of the contest is the same,
// so he takes the first one he sees and times each later swing from the pitches he has
// seen: from the moment he sees the ball leave the pitcher's hand, the flight he saw it take
// to the plate, less the time his swing takes to bring the bat over the plate. His press is
// off by a person's spread, drawn from his own generator (seeded by KORVO_SEED), evenly
// between -spread and +spread. Where a ball he met goes tells him whether he was early (he
// pulled it more than he meant to; a home-run hitter means to pull it toward the nearer
// fence) or late, and he moves his next press by half of that; a miss tells him the same from
// where the bat and the ball passed each other. Between turns and
// at the board he lets the contest go on by itself; at the end menu he chooses Quit and
// confirms, as a person leaves.
#pragma once
#include <cstdint>

namespace seeing {

// Installs the player on the contest's controllers; spreadMs is his timing spread.
void ContestInstall(uint32_t seed, float spreadMs);

// What he did and saw, for the benchmark's and the test's reports.
struct ContestTally {
  int turns = 0, turnsWithHomeRun = 0, swings = 0, homeRuns = 0;
  float longest = 0.0f;  // feet, the longest home run the meter showed
};
const ContestTally& ContestTallyGet();

}  // namespace seeing
