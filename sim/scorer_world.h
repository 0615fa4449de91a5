// What the scorer asks of the match around it: the two teams, their line-up slots and role
// objects, the runners, the fielders, the coach and manager of the fielding side, the ball
// manager, the overlay and the scoreboard. Every call the scorer makes outside itself goes
// through this one object, so the neighbours are reached in one place.
//
// Every call is pure here, so the program's match (ScorerWorld_Program) has to answer each
// one; a world that stands in for only part of the match (the rules' tests) starts from
// ScorerWorldDefault, the match before any person is on the field: it answers "nobody" and
// does nothing.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

enum ScorerSide { kScorerOffense = 0, kScorerDefense = 1 };

class ScorerWorld {
 public:
  virtual ~ScorerWorld() = default;

  // ---- frame and match ----
  virtual float FrameTimeGet() = 0;
  virtual int PausedBool() = 0;
  virtual int FrozenBool() = 0;
  virtual int AwayFieldingBool() = 0;  // the away team of the match is fielding
  virtual int HomeFlagGet(int /*side*/) = 0;
  virtual Vec3 BaseTargetGet(int /*base*/, int /*variant*/) = 0;
  virtual int InningsSettingGet() = 0;  // game setting 5

  // ---- line-up slots of either side ----
  virtual int RoleGet(int /*side*/, int /*slot*/) = 0;  // 1 runner .. 5 pitcher, 0 none
  virtual int PlayerIdGet(int /*side*/, int /*slot*/) = 0;
  virtual Vec3 PosGet(int /*side*/, int /*slot*/) = 0;
  virtual int MoveStateGet(int /*side*/, int /*slot*/) = 0;
  virtual int BodyMotionStateGet(int /*side*/, int /*slot*/) = 0;  // body action / motion state
  virtual void RoleSet(int /*side*/, int /*slot*/, int /*role*/) = 0;
  virtual void RoleCommand(int /*side*/, int /*slot*/, int /*command*/) = 0;
  virtual int LastFieldingSlotGet() = 0;

  // ---- batting side ----
  virtual int BatterSlotGet() = 0;      // the at-bat's batter slot, -1 none
  virtual int BatterInBoxBool() = 0;     // a batter stands in the box
  virtual int BatterStruckOutBool() = 0; // the batter booked his strikeout
  virtual int RunnerBool(int /*slot*/) = 0;        // the slot has a runner object
  virtual int RunnerIndexGet(int /*slot*/) = 0;   // base-path index, -1 none
  virtual int RunnerOnIndexGet(int /*index*/) = 0;  // BasePathPlayerGet
  // The runner on the index; of two on one base, the must-retouch runner, else the later.
  virtual int BaseOccupantGet(int /*index*/) = 0;
  virtual int RunnerCountOnIndex(int /*index*/) = 0;
  virtual int RunnerBaseGet(int /*slot*/) = 0;     // touched base, or target when between
  virtual int RunnerHeadedForBool(int /*slot*/, int /*base*/) = 0;
  virtual int RunnerStateGet(int /*slot*/) = 0;
  virtual int RunnerOnPitchBool(int /*slot*/) = 0;  // running on the pitch
  virtual int RunnerOnOwnBool(int /*slot*/) = 0;    // running on his own
  virtual int RunnerReturningBool(int /*slot*/) = 0;
  virtual int RunnerPendingStopBool(int /*slot*/) = 0;
  virtual float RunnerTimeOnBaseGet(int /*slot*/) = 0;
  virtual int RunnerPitcherGet(int /*slot*/) = 0;  // responsible pitcher's player id
  // Awards: the runner runs home, or two bases on from the base he held at the pitch, by
  // his own rule.
  virtual void RunnerSendHome(int /*slot*/) = 0;
  virtual void RunnerSendTwoBases(int /*slot*/) = 0;
  virtual void RunnerReturn(int /*slot*/, int /*base*/, int /*atOnce*/) = 0;  // back, stance restarted
  virtual void RunnerOffField(int /*slot*/) = 0;
  virtual void RunComplete(int /*slot*/) = 0;
  virtual void RunnerPlayEnd(int /*slot*/) = 0;  // a runner who reached home scores through RunScore
  virtual void SpeedBurstEnd(int /*slot*/) = 0;
  virtual void BatterOff() = 0;
  virtual void BatterToBox() = 0;
  virtual void BatterReady() = 0;
  virtual void BatterReset() = 0;
  virtual void RunnersTakeBases() = 0;
  virtual void RunnersInningOver() = 0;
  virtual void MustRetouchSendBack() = 0;
  virtual void OutReaction(int /*side*/) = 0;
  virtual void PlayEndReaction(int /*side*/) = 0;
  virtual void RunnerChaseCancel(int /*runner*/) = 0;

  // ---- fielding side ----
  virtual int HolderSlotGet() = 0;  // current ball holder
  virtual int AssignedFielderGet() = 0;
  virtual int BallHandlerSlotGet() = 0;
  virtual void BallHandlerSet(int /*slot*/) = 0;  // throw state cleared
  virtual float HoldTimeGet() = 0;
  virtual int TagRangeBool(int /*slot*/, int /*base*/) = 0;
  virtual int BaseNearGet(int /*slot*/) = 0;
  virtual int PathsCrossBool(int /*holder*/, int /*runner*/) = 0;
  virtual void TagReceive(int /*holder*/, int /*runner*/, int /*atHome*/) = 0;
  virtual int TagResultGet(int /*holder*/) = 0;  // -1 none, 1 tag made, other: missed
  virtual void TagTargetSet(int /*holder*/, int /*runner*/, int /*linkOnly*/) = 0;
  virtual void CatcherBodyStateSet(int /*state*/) = 0;  // plate block 407/408, 414 undone
  virtual void ForceOutMark(int /*holder*/) = 0;
  virtual void PadRumble() = 0;
  virtual int CoachFoulFlyBool() = 0;
  virtual float CoachFoulTimeGet() = 0;
  virtual void CoachFoulFlyClear() = 0;
  virtual int CoachFlyCatchPendingBool() = 0;
  virtual void CoversAssign(int /*slot*/) = 0;
  virtual void CoversDefault() = 0;
  virtual void Reposition(int /*full*/) = 0;
  virtual void FieldersReady() = 0;       // ready stance, after a caught pitch
  virtual void FieldingSlotsReady() = 0;  // slots 0..8 made ready for a batted ball
  virtual void FielderSpotReturn(int /*slot*/) = 0;
  virtual void FieldingReset() = 0;  // per-pitch fielding state
  virtual void PrePitchSet() = 0;    // slots 0..8 pre-pitch state, per-play flags cleared
  virtual void PlayStateClear() = 0;
  virtual void PitcherTakesBall() = 0;
  virtual void PitcherPlayFinished() = 0;
  virtual void CatcherPlayFinished() = 0;
  virtual void FacingsApply() = 0;
  virtual void FieldersIdle() = 0;
  virtual void FieldersPosition() = 0;
  // The catcher and the pitcher are set for the next pitch; every world says how.
  virtual void BatteryNextPitch() = 0;

  // ---- ball ----
  virtual uint32_t BallFlagsGet() = 0;
  virtual float BallPathTimeGet() = 0;
  virtual float BallParkExitTimeGet() = 0;
  virtual float BallFirstStadiumTimeGet() = 0;  // -1 when none recorded
  virtual int BallDownMarkGet() = 0;
  virtual Vec3 BallPosGet() = 0;
  virtual void BallToPitcherHand() = 0;
  virtual void BallToCatcherHand() = 0;

  // ---- end of the game ----
  virtual int WinnerSideGet() = 0;
  virtual int LoserSideGet() = 0;
  // Pitchers of record: 0 save, 1 win, 2 loss, 3 blown save; the player id through the
  // side's game roster, -1 when there is none.
  virtual int RecordPitcherGet(int /*kind*/) = 0;
  virtual int PitchersUsedGet(int /*side*/) = 0;
  virtual int FirstPitcherGet(int /*side*/) = 0;

  // ---- overlay and scoreboard ----
  virtual void CountShow() = 0;
  virtual void ScoreboardSet(int /*what*/, int /*value*/) = 0;
};

class ScorerWorldDefault : public ScorerWorld {
 public:
  // ---- frame and match ----
  float FrameTimeGet() override { return 0.0f; }
  int PausedBool() override { return 0; }
  int FrozenBool() override { return 0; }
  int AwayFieldingBool() override { return 1; }  // the away team of the match is fielding
  int HomeFlagGet(int /*side*/) override { return 0; }
  Vec3 BaseTargetGet(int /*base*/, int /*variant*/) override { return Vec3{}; }
  int InningsSettingGet() override { return 9; }  // game setting 5

  // ---- line-up slots of either side ----
  int RoleGet(int /*side*/, int /*slot*/) override { return 0; }  // 1 runner .. 5 pitcher, 0 none
  int PlayerIdGet(int /*side*/, int /*slot*/) override { return -1; }
  Vec3 PosGet(int /*side*/, int /*slot*/) override { return Vec3{}; }
  int MoveStateGet(int /*side*/, int /*slot*/) override { return 0; }
  int BodyMotionStateGet(int /*side*/, int /*slot*/) override { return 0; }  // body action / motion state
  void RoleSet(int /*side*/, int /*slot*/, int /*role*/) override {}
  void RoleCommand(int /*side*/, int /*slot*/, int /*command*/) override {}
  int LastFieldingSlotGet() override { return 8; }

  // ---- batting side ----
  int BatterSlotGet() override { return -1; }      // the at-bat's batter slot, -1 none
  int BatterInBoxBool() override { return 0; }     // a batter stands in the box
  int BatterStruckOutBool() override { return 0; } // the batter booked his strikeout
  int RunnerBool(int /*slot*/) override { return 0; }        // the slot has a runner object
  int RunnerIndexGet(int /*slot*/) override { return -1; }   // base-path index, -1 none
  int RunnerOnIndexGet(int /*index*/) override { return -1; }  // BasePathPlayerGet
  int BaseOccupantGet(int /*index*/) override { return -1; }
  int RunnerCountOnIndex(int /*index*/) override { return 0; }
  int RunnerBaseGet(int /*slot*/) override { return 0; }     // touched base, or target when between
  int RunnerHeadedForBool(int /*slot*/, int /*base*/) override { return 0; }
  int RunnerStateGet(int /*slot*/) override { return 0; }
  int RunnerOnPitchBool(int /*slot*/) override { return 0; }  // running on the pitch
  int RunnerOnOwnBool(int /*slot*/) override { return 0; }    // running on his own
  int RunnerReturningBool(int /*slot*/) override { return 0; }
  int RunnerPendingStopBool(int /*slot*/) override { return 0; }
  float RunnerTimeOnBaseGet(int /*slot*/) override { return 0.0f; }
  int RunnerPitcherGet(int /*slot*/) override { return -1; }  // responsible pitcher's player id
  void RunnerSendHome(int /*slot*/) override {}
  void RunnerSendTwoBases(int /*slot*/) override {}
  void RunnerReturn(int /*slot*/, int /*base*/, int /*atOnce*/) override {}  // back, stance restarted
  void RunnerOffField(int /*slot*/) override {}
  void RunComplete(int /*slot*/) override {}
  void RunnerPlayEnd(int /*slot*/) override {}  // a runner who reached home scores through RunScore
  void SpeedBurstEnd(int /*slot*/) override {}
  void BatterOff() override {}
  void BatterToBox() override {}
  void BatterReady() override {}
  void BatterReset() override {}
  void RunnersTakeBases() override {}
  void RunnersInningOver() override {}
  void MustRetouchSendBack() override {}
  void OutReaction(int /*side*/) override {}
  void PlayEndReaction(int /*side*/) override {}
  void RunnerChaseCancel(int /*runner*/) override {}

  // ---- fielding side ----
  int HolderSlotGet() override { return -1; }  // current ball holder
  int AssignedFielderGet() override { return -1; }
  int BallHandlerSlotGet() override { return -1; }
  void BallHandlerSet(int /*slot*/) override {}  // throw state cleared
  float HoldTimeGet() override { return 0.0f; }
  int TagRangeBool(int /*slot*/, int /*base*/) override { return 0; }
  int BaseNearGet(int /*slot*/) override { return -1; }
  int PathsCrossBool(int /*holder*/, int /*runner*/) override { return 0; }
  void TagReceive(int /*holder*/, int /*runner*/, int /*atHome*/) override {}
  int TagResultGet(int /*holder*/) override { return -1; }  // -1 none, 1 tag made, other: missed
  void TagTargetSet(int /*holder*/, int /*runner*/, int /*linkOnly*/) override {}
  void CatcherBodyStateSet(int /*state*/) override {}  // plate block 407/408, 414 undone
  void ForceOutMark(int /*holder*/) override {}
  void PadRumble() override {}
  int CoachFoulFlyBool() override { return 0; }
  float CoachFoulTimeGet() override { return 0.0f; }
  void CoachFoulFlyClear() override {}
  int CoachFlyCatchPendingBool() override { return 0; }
  void CoversAssign(int /*slot*/) override {}
  void CoversDefault() override {}
  void Reposition(int /*full*/) override {}
  void FieldersReady() override {}       // ready stance, after a caught pitch
  void FieldingSlotsReady() override {}  // slots 0..8 made ready for a batted ball
  void FielderSpotReturn(int /*slot*/) override {}
  void FieldingReset() override {}  // per-pitch fielding state
  void PrePitchSet() override {}    // slots 0..8 pre-pitch state, per-play flags cleared
  void PlayStateClear() override {}
  void PitcherTakesBall() override {}
  void PitcherPlayFinished() override {}
  void CatcherPlayFinished() override {}
  void FacingsApply() override {}
  void FieldersIdle() override {}
  void FieldersPosition() override {}

  // ---- ball ----
  uint32_t BallFlagsGet() override { return 0; }
  float BallPathTimeGet() override { return 0.0f; }
  float BallParkExitTimeGet() override { return 0.0f; }
  float BallFirstStadiumTimeGet() override { return -1.0f; }  // -1 when none recorded
  int BallDownMarkGet() override { return 0; }
  Vec3 BallPosGet() override { return Vec3{}; }
  void BallToPitcherHand() override {}
  void BallToCatcherHand() override {}

  // ---- end of the game ----
  int WinnerSideGet() override { return -1; }
  int LoserSideGet() override { return -1; }
  // Pitchers of record: 0 save, 1 win, 2 loss, 3 blown save; the player id through the
  // side's game roster, -1 when there is none.
  int RecordPitcherGet(int /*kind*/) override { return -1; }
  int PitchersUsedGet(int /*side*/) override { return 0; }
  int FirstPitcherGet(int /*side*/) override { return -1; }

  // ---- overlay and scoreboard ----
  void CountShow() override {}
  void ScoreboardSet(int /*what*/, int /*value*/) override {}
};

// The program's match: the teams, bodies, ball manager, director and overlay of the program.
ScorerWorld* ScorerWorld_Program();
