// The made-up league of the sample disc: 865 invented players, 30 invented clubs and the two
// all-star teams, built in the league data block with the block's own record code, then
// written as the front end's statistics files or parked in video memory for one game.
#pragma once
#include <string>

namespace league {

constexpr int kDefaultAway = 1;
constexpr int kDefaultHome = 0;

// Fills the league data block with the cold-start settings and the made-up league:
// players with names, positions, ratings and pitches, clubs with arranged rosters in team
// tables A and B, last season's figures in the permanent statistics, an empty season.
void Build();

// Writes ROOT/Frontend/Stats/players.bin (the 865 player records), rosters.bin (the 35 team
// records) and stats.bin (the permanent statistics table) from the block.
bool WriteFiles(const std::string& root, std::string* error);

// Sets the block up for one exhibition game between two clubs with both sides played by the
// computer: settings, the two game-team slots and a fresh per-game line for each player.
bool PrepareExhibition(int away, int home, std::string* error);

// Parks the block in video memory (the state folder's video-memory file).
bool Park(std::string* error);

}  // namespace league
