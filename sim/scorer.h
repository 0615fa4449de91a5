// The scorer: the ball game as the rules see it. Count, outs, half-innings, runs and the
// end of the game (scorer.cpp), and the judgement of a live play: catches, fair and foul,
// home runs and ground-rule doubles, the infield fly, force and tag plays and retouch
// appeals (judgement.cpp). Counted statistics leave as events 103..106 for the director
// to book.
//
// Slots are line-up slots 0..9 of a team, -1 none. Base-path index of a runner: 0 home to
// first, 1 on first, 2 first to second, 3 on second, 4 second to third, 5 on third, 6 third
// to home, 7 scored. Base numbers 1 first, 2 second, 3 third, 4 home.
#pragma once

#include "core/vector_math.h"
#include "sim/scorer_world.h"

class GameFlowBase;
class CTeam;

class CScorer {
 public:
  static constexpr int kSlots = 10;

  CScorer();
  virtual ~CScorer() = default;

  // The match and the game-flow words the scorer works with; the program's own unless a
  // caller sets others before Init.
  void WorldSet(ScorerWorld* worldArg) { world = worldArg; }
  void FlowSet(GameFlowBase* flowArg) { flow = flowArg; }
  ScorerWorld* WorldGet() const { return world; }

  // ---- count, outs, innings, runs ----
  void Init();
  void Update();
  void PitchStart();
  void BatterNew();
  void BallAdd();
  void StrikeAdd(int batterSlot);
  void SwingStrikeAdd();
  void HitByPitch();
  void StrikeOut(int slot);
  void WalkAward();
  int OutRecord(int slot);
  void OutOnPlay(int slot);
  void RunScore(int slot);
  void AtBatEnd();
  void NextPlaySetup();
  void OutsSet(int value);
  void BallsSet(int value);
  void StrikesSet(int value);
  void OutsStateSet(int flag) { outsCounted = flag; }
  void LeaveFieldStart(int slot);
  void LeaveFieldEnd();
  void GameEndCheck();
  void GameEnd();

  int InningGet() const { return halfInning / 2 + 1; }
  int FirstPitchBool() const { return halfInning == 0 && outs == 0 && strikes == 0 && balls == 0 ? 1 : 0; }
  int DefenseNowBool(int side);  // side 0 batting, 1 fielding, as the world numbers them
  int DefenseNowBool(const CTeam* team);
  int JudgingBool() const;
  int FieldClearingBool();
  int BatterOutBool();
  int AwardBool() const { return homeRunAward || groundRuleDoubleAward || walkInProgress ? 1 : 0; }
  int GameOverBool() const;
  int OutBool(int slot) const;
  int OutCountGet() const;
  int StartBaseGet(int slot) const;

  // ---- judgement of a live play ----
  void Judge();
  void BattedBallStart();
  void ThrowPlayStart();
  void ThrowPlayMark();
  void InfieldFlySet();
  void InfieldFly();
  void FirstTouch(int holderSlot);
  void FlyCaught(int batterSlot, int holderSlot);
  void FoulByStadiumCheck();
  void FoulBall();
  void ParkExitCheck();
  void HomeRun(int batterSlot);
  void GroundRuleDouble(int batterSlot);
  void AwardUpdate();
  void TagOutAtBase(int base, int runner);
  void ForceOutCheck();
  void ForceOutRecord(int runner, int holder);
  void BasePlayJudge();
  void RetouchListBuild();
  void RetouchDone(int startBase);
  void RetouchAppealCheck();
  int PlayEndUpdate();
  void RunnersReturn();
  void UnforcedRunnersReturn();
  void RunnersSnapshot();
  void RunnersResnapshot();

  int BallDownBool();
  int RunnerForcedBool(int slot);
  int ForceBool();
  int ForcedCountGet();
  int ForcedBaseReachedBool(int slot);
  int RetouchPendingBool() const { return retouchPending; }
  int RetouchBool(int slot) const;
  int RetouchCountGet() const;
  int RetouchRunnerGet(int base) const;
  int BaseSharedBool();
  int IndexSharedBool(int index);
  int FirstTouchBool() const { return firstTouch != -1 ? 1 : 0; }
  int NoForceNoRunnerBool();
  int NoForceSafeBool();
  int RunnersHoldBool();
  int HomeRunTrotDoneBool();
  int NearBool(int runner, int holder);

  // ---- members, in the order the rules list them ----
  int halfInning = 0;       // 0 top of the first; odd numbers are bottom halves
  int lastHalfInning = 17;  // 2 x innings - 1
  int outs = 0;
  int balls = 0;
  int strikes = 0;
  int lastPitchStrike = 0;
  int awayRuns = 0;  // the side that bats first
  int homeRuns = 0;
  int runsOnPlay = 0;
  int gameOver = 0;
  int firstTouch = -1;
  int playDecided = 1;
  int batterOut = 0;
  int retouchPending = 0;
  int runnersAtPitch[4] = {-1, -1, -1, -1};  // index 0 the batter, 1..3 from that base
  int mustRetouch[3] = {-1, -1, -1};         // runners who must go back to first, second, third
  int homeRunAward = 0;
  int groundRuleDoubleAward = 0;
  int playEndPending = 0;
  int ballDead = 0;
  int caught = 0;
  int outOfPlay[2] = {0, 0};
  int infieldFly = 0;
  int infieldFlyDone = 0;
  int throwPlay = 0;
  int bunt = 0;
  int battedBall = 0;
  int walkInProgress = 0;
  int freePass = 0;
  int homeRun = 0;
  int groundRuleDouble = 0;
  int sacrifice = 0;
  int basesAwarded = 0;
  int hitBatter = 0;
  int strikeout = 0;
  int outsOnPlay = 0;
  int outList[3] = {-1, -1, -1};
  int sideRetiredPause = 0;
  float sideRetiredTimer = 0.0f;
  int leavingPlayer = -1;
  float leavingTimer = 0.0f;
  int ballReturn = 0;
  float ballReturnTimer = 0.0f;  // set with a hit batter; his walk ends (the ball goes back) when it has run out and no runner is between bases
  int outsCounted = 1;
  float awardTrotTimer = 0.0f;
  int atBatClosed = 1;
  float playEndTimer = 0.0f;
  int playEndRunning = 0;  // the play-end timer runs (its end is judged in judgement.cpp)
  int playEndWarned = 0;   // its last second was announced
  int pitchArmed = 1;
  int watchedLeadRunner = -1;
  int halfInningEnded = 0;
  int baseTargets[kSlots] = {};
  Vec3 lastBallPos{};  // the ball's position at the end of the last update (the fair/foul call reads it)
  int playPhase = 5;  // 5 after Init, 3 live play judged each frame, 4 decided or none
  int lastHolder = -1;
  int caughtBatter = 0;
  int putoutCredited = 0;
  int stealWatch[4][2] = {{0, -1}, {0, -1}, {0, -1}, {0, -1}};  // {flag, slot}
  int chasedIndex = 0;
  // The batter the director last booked a batter faced for; -1 makes it book the next one.
  int announcementMarker = -1;

 private:
  void Post(int event, int a, int b);
  void StatPost(int event, int id, int playerId);
  int PitcherId();
  int BatterId();
  int RunnerRole(int slot);
  void SideRetiredStep();
  void LeavingStep();
  void PutoutTrack();
  void StealWatch();
  void HitBook(int batterSlot);
  void SacrificeCheck();
  void TagPost(int runner, int holder, int base, int force, int nearFlag, int retouchFlag);
  int BookRunnerOut(int runner, int forced, int retouchRunner, int onBase, int base, int afterTag);

  ScorerWorld* world;
  GameFlowBase* flow;
};

// The program's scorer: the one of the match object.
CScorer* Scorer_Program();
