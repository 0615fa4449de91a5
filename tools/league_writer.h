// The made-up league of the sample disc: 865 invented players, 30 invented clubs and the two
// all-star teams, built in the league data block with the block's own record code, then
// written as the front end's statistics files or parked in video memory for one game.
#pragma once
#include <cstdint>
#include <string>

namespace league {

constexpr int kDefaultAway = 1;
constexpr int kDefaultHome = 0;

// Fills the league data block with the cold-start settings and the made-up league:
// players with names, positions, ratings and pitches, clubs with arranged rosters in team
// tables A and B, last season's figures in the permanent statistics, an empty season, the
// user records of a cold start.
void Build();

// Writes ROOT/Frontend/Stats/players.bin (the 865 player records), rosters.bin (the 35 team
// records), stats.bin (the permanent statistics table) and ratios.bin (RatiosBuild), and
// ROOT/Frontend/Schedule/162.bin, 29.bin and 14.bin (ScheduleBuild).
bool WriteFiles(const std::string& root, std::string* error);

// The simulator's per-game rates of every player of the block (865 records of 56 floats):
// a made-up player's own (his last-season line in the permanent statistics, divided by his
// games; the games a share of the club's). A prospect without a major-league line is
// projected by the created players' formula on his ratings, with his appearances per club
// game; the created players' slots 840-864, empty in the made-up league, stay zero. Needs
// the block Build filled.
void RatiosBuild(uint8_t* table);

// A season of `games` games in `days` days for the 30 clubs, club-major 16-bit entries
// (opponent, home, night, game flag, game number): each league plays a round robin of
// three-game series; every club plays on every game day, and on the All-Star day of the long
// season nobody plays. False for lengths other than 162/188, 29/31 and 14/16.
bool ScheduleBuild(int games, int days, uint16_t* out);

// Sets the block up for one exhibition game between two clubs with both sides played by the
// computer: settings, the two game-team slots and a fresh per-game line for each player.
bool PrepareExhibition(int away, int home, std::string* error);

// A club's short code (its uniform folder's name; "al" and "nl" for the all-star teams 30
// and 31) and its league (0 first, 1 second).
const char* ClubShortCode(int club);
int ClubLeague(int club);
// A club's nickname ("Stars" for the all-star teams; "" outside the clubs).
const char* ClubNickname(int club);

// Parks the block in video memory (the state folder's video-memory file), handed over to
// `forProgram` (the match program unless another is named).
bool Park(std::string* error, const char* forProgram = "cdrom0:\\MAINPLAY.ELF;1");

}  // namespace league
