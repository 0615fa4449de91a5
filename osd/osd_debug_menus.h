// The overlay's tuning pages: they set up game situations by hand (the count, outs, inning
// and score; the next batter). Each line edits a value the page keeps; an action applies it.
#pragma once

struct OsdDebugPages {
  int balls = 0, strikes = 0, outs = 0;
  int innings = 1;
  int awayScore = 0, homeScore = 0;
  int nextBatter = 0;
};

OsdDebugPages& OsdDebugPagesGet();

namespace OsdDebugMenus {
// The line callbacks (user: the page values).
void BallsClamp(void* user);
void StrikesClamp(void* user);
void OutsClamp(void* user);
void InningsClamp(void* user);  // 1 .. the game's innings (settings byte 5)
void ScoresClamp(void* user);
void ScorerSet(void* user);  // SET SCORER
void NextBatterClamp(void* user);
void NextBatterSet(void* user);
}  // namespace OsdDebugMenus
