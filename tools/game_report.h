// A readable report of the ball game held in a league data block: the line score, each
// side's batting and pitching lines of that game (the per-game statistics set) and, when
// asked, one player's season lines. Used by the lgread tool and by the tests that check
// a played game or a save.
#pragma once

#include <string>

namespace game_report {

// The game of the block in memory as a box score: the line score, then each side's batters in
// batting order (a substitute after the man he replaced) and its pitchers in the order they
// pitched, each with his uniform number and, last, his id as lgread ID takes it.
std::string GameText();
// One player's season lines (statistics set 1); a message when the id has none.
std::string SeasonText(int playerId);
// The game's totals summed from the per-game lines: runs, hits, home runs, walks, strikeouts,
// errors, doubles, triples, hit batters, stolen bases, at-bats, sacrifice flies and plate
// appearances, each side (away-home) and both together (the line starting "game", which ends
// with the innings played, INN).
std::string TotalsText();
// Both team tables club by club, the trade updates and the transaction log.
std::string RostersText();
// The game's books checked against each other: the line score, the batters' and the
// pitchers' lines and the outs of the half-innings. One line per disagreement; empty when
// the books agree.
std::string BooksCheck();
// Whether the block's game has been played at all (a plate appearance or an out booked):
// a parked game not played yet has no books to check.
bool GamePlayed();

}  // namespace game_report
