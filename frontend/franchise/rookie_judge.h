// The created rookie's games judged: after each spring game, and after each game of his
// first big-league season, his line of that game earns ability points and moves his status
// points; the coach says what he thinks ("ROOKIE UPDATE") and a second message names the
// points. The last spring game decides whether he made the club.
#pragma once

#include <cstdint>

// The rookie's line of one game, each figure a whole number.
struct RookieLine {
  int atBats = 0, hits = 0, homeRuns = 0, runsBattedIn = 0;
  int strikeOuts = 0, walks = 0, errors = 0, stolenBases = 0;
};

struct RookieJudgement {
  int abilityPoints = 0;  // A: earned, never negative
  int statusChange = 0;   // S: the change made (spring: limited by the 0-100 range)
  int coachMessage = -1;  // -1 none
  int pointsMessage = -1; // -1 none (A = S = 0)
  int failed = 0;         // the spring's last game: he did not make the club
  int made = 0;           // the spring's last game: he made the club
};

// The rookie's line of the game just played (the per-game statistics); an empty line when he
// was on neither game team, so no other player's line is read through a stale link.
RookieLine RookieLineRead();

// Judges one game with the settings as they stand (44 mode, 46 winner, 47 his club, 49
// spring length, 50 spring games counting this one, 61 status, 62 ability points): writes
// the new status and ability points and returns what to tell him. `roll` chooses among the
// season's three messages of a kind (roll modulo 3).
RookieJudgement RookieGameJudge(const RookieLine& line, uint32_t roll);

// The points message for A and S (|A| and |S| are its two numbers); -1 when both are 0.
int RookiePointsMessage(int abilityPoints, int statusChange);
