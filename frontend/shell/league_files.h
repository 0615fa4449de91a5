// The league files of the disc as the front end reads them whole ("Frontend\Stats\*.bin" and
// the three season schedules): each an image of its records, checked record by record after
// it is read, so that a damaged copy is refused by name before a league is built on it. Each
// check returns what is wrong with the first bad record ("player 12: position 37 (0 to 9)"),
// or "" when every record makes sense.
#pragma once
#include <cstdint>
#include <string>

namespace LeagueFiles {

// players.bin: the 865 player records. A record without a first or last name is an empty
// slot and is not looked at further; a named one needs its names ended inside their fields
// and printable, a position, pitcher role, hands and ratings inside their ranges.
std::string PlayersProblem(const uint8_t* records);

// rosters.bin: the 35 team records. Every roster's groups hold counts inside their places,
// player ids 0 to 864 packed as the groups keep them, and batting orders naming line-up
// places; each of the 30 clubs has a line-up of places 0 to 8 and no player of two clubs.
std::string RostersProblem(const uint8_t* teams);

// ratios.bin: 865 records of 56 per-game rates, each a number from -1,000 to 1,000.
std::string RatiosProblem(const uint8_t* table);

// stats.bin: 865 statistics records of last season. Counters are not negative, a split or a
// part is not more than its whole (hits not more than at-bats, home runs at home not more
// than home runs...), the stamina is 0 to 100.
std::string StatsProblem(const uint8_t* records);

// A season schedule of `games` games over `days` days for the 30 clubs, club-major 16-bit
// words: each game names another club, carries its number in the club's season (the k-th
// game day of a club is its game k, up to `games`), and is mirrored by the opponent's entry.
std::string ScheduleProblem(const uint16_t* words, int games, int days);

}  // namespace LeagueFiles
