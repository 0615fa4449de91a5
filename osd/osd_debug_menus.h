// The overlay's tuning pages: they set up game situations by hand (the count, outs, inning
// and score; runners on the bases; the next batter; automatic hits). Each line edits a value
// the page keeps (the AUTO HIT lines the ball manager's own fields); an action applies it.
#pragma once

struct OsdDebugPages {
  int balls = 0, strikes = 0, outs = 0;
  int setOutsState = 1;  // 0: an out leaves the outs at 0
  int innings = 1;
  int awayScore = 0, homeScore = 0;
  int nextBatter = 0;
};

namespace OsdDebugMenus {
// The line callbacks (user: the page values).
void BallsClamp(void* user);
void StrikesClamp(void* user);
void OutsClamp(void* user);
void InningsClamp(void* user);  // 1 .. the game's innings (settings byte 5)
void ScoresClamp(void* user);
void ScorerSet(void* user);  // SET SCORER
void OutsStateToggle(void* user);
// BASE RUNNER IN PATH: a runner of the batting club put on base 1-3, or taken off it.
void RunnerPlace(int base);
void RunnerTakeOff(int base);
// AUTO HIT: a kind above 0 sets up that automatic hit; anything else is 0.
void AutoHitSet(void* user);
void NextBatterClamp(void* user);
void NextBatterSet(void* user);
}  // namespace OsdDebugMenus
