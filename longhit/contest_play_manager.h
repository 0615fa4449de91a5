// The contest's play manager: where the match program paces a ball game, LONGHIT paces
// batting practice. Every frame it advances the pitch, decides how it ended (taken,
// missed, fouled, in play or out of the park) and scores it through the contest. Its
// play state is the word the contest's director watches.
//
// Play states: 2 contest starting, 5 next batter, 6 batter at the plate, 7 pitch coming,
// 8 pitcher delivering, 9 pitch in flight, 11 ball hit, 12 ball caught by the catcher,
// 13 play over, 14 round break, 16 contest over, 19 end of contest shown.
#pragma once

#include <cstdint>

#include "core/game_flow.h"
#include "core/vector_math.h"
#include "longhit/fielding_side.h"
#include "longhit/home_run_contest.h"

class ContestWorld;

// The computer's pitcher and catcher (team 1, slots 0 and 1) throwing batting practice.
struct ContestPitching {
  void Init();
  void Setup();
  void Clear();
  void Update();
  // The same batting-practice pitch every time, with the batter's heads-up lead time.
  void PitchSetup();

  // While 1 the pitching side does nothing; the play manager resumes it once the pitcher
  // has held the ball for a moment. No step of the contest sets it.
  int32_t suspended = 0;
  int32_t pitcherCommand = 0;
  int32_t catcherCommand = 0;
  int32_t setUp = 0;
  int32_t catcherAlpha = 255;
  ContestWorld* world = nullptr;
  class CManagerTest* manager = nullptr;
};

class CManagerTest : public GameFlowBase, public ContestPlay {
 public:
  // How a pitch ended (PitchEnd's kind).
  enum { kOut = 1, kTaken = 2, kHomeRun = 3, kNewBatter = 4 };

  void WorldSet(ContestWorld* worldArg) { world = worldArg; }
  void Init();
  void ContestStart();
  // ContestStart with the contest's scores kept and the batter at the plate: the pitcher
  // and the catcher made active, the fielding team 0. Nothing in the program calls it.
  void ContestResume();
  // The mirror bit of every loaded player model set (1) or cleared (0).
  void ModelsFlagSet(int on);
  int BatterUp();
  void Update() override;
  CPlayerMotion* BatterBodyGet() override { return nullptr; }
  void PitchEnd(int kind) override;
  // Posts event 37 for the batted ball; 0 when its path has no contact point to give.
  int BatterHitPredictionDispatch();

  // ContestPlay
  int PlayStateGet() override { return playState; }
  void PlayStateSet(int s) override { playState = s; }
  float StateTimerGet() override { return stateTimer; }
  void RoundOverSet() override { roundOver = 1; }
  void ReplayFlagSet(int value) override { replay = value; }

  // The play manager's team words (batting 0; fielding the pitching side, 0 after a resume):
  // the contest itself always names teams 0 and 1 directly.
  int32_t battingTeam = 0;
  int32_t batterSlot = 0;
  int32_t fieldingTeam = 1;
  HomeRunContest contest;
  ContestPitching pitching;
  int32_t roundOver = 0;
  // The turn before ended and the next entrant is at the plate, not yet come up (play
  // state 6): he comes up once the play over has lasted a second.
  int32_t newBatter = 0;
  int32_t latch = 0;
  int32_t replay = 0;
  float stateTimer = 0.0f;
  int32_t predictionSent = 0;
  int32_t homeRunCallSent = 0;
  int32_t foulCallSent = 0;
  int32_t pitchCounter = 0;
  FieldingSide fielding;
  // How long the pitcher has held the ball while the pitching side was suspended.
  float holdTimer = 0.0f;

 private:
  void Begin(int state);
  void BallInPlay();
  int lastState = -1;
  ContestWorld* world = nullptr;
};

extern CManagerTest g_managerTest;
