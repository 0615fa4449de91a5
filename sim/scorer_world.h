// What the scorer asks of the match around it: the two teams, their line-up slots and role
// objects, the runners, the fielders, the coach and manager of the fielding side, the ball
// manager, the overlay and the scoreboard. Every call the scorer makes outside itself goes
// through this one object, so the neighbours are reached in one place. The defaults answer
// "nobody" and do nothing: that is the match before any person is on the field.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

enum ScorerSide { kScorerOffense = 0, kScorerDefense = 1 };

class ScorerWorld {
 public:
  virtual ~ScorerWorld() = default;

  // ---- frame and match ----
  virtual float FrameTimeGet() { return 0.0f; }
  virtual int PausedBool() { return 0; }
  virtual int FrozenBool() { return 0; }
  virtual int AwayFieldingBool() { return 1; }  // the away team of the match is fielding
  virtual int HomeFlagGet(int /*side*/) { return 0; }
  virtual Vec3 BaseTargetGet(int /*base*/, int /*variant*/) { return Vec3{}; }
  virtual int InningsSettingGet() { return 9; }  // game setting 5

  // ---- line-up slots of either side ----
  virtual int RoleGet(int /*side*/, int /*slot*/) { return 0; }  // 1 runner .. 5 pitcher, 0 none
  virtual int PlayerIdGet(int /*side*/, int /*slot*/) { return -1; }
  virtual Vec3 PosGet(int /*side*/, int /*slot*/) { return Vec3{}; }
  virtual int MoveStateGet(int /*side*/, int /*slot*/) { return 0; }
  virtual int BodyMotionStateGet(int /*side*/, int /*slot*/) { return 0; }  // body action / motion state
  virtual int BodyTaskGet(int /*side*/, int /*slot*/) { return 0; }
  virtual void RoleSet(int /*side*/, int /*slot*/, int /*role*/) {}
  virtual void RoleCommand(int /*side*/, int /*slot*/, int /*command*/) {}
  virtual int LastFieldingSlotGet() { return 8; }

  // ---- batting side ----
  virtual int BatterSlotGet() { return -1; }      // the at-bat's batter slot, -1 none
  virtual int BatterInBoxBool() { return 0; }     // a batter stands in the box
  virtual int BatterStruckOutBool() { return 0; } // the batter booked his strikeout
  virtual int RunnerBool(int /*slot*/) { return 0; }        // the slot has a runner object
  virtual int RunnerIndexGet(int /*slot*/) { return -1; }   // base-path index, -1 none
  virtual int RunnerOnIndexGet(int /*index*/) { return -1; }  // BasePathPlayerGet
  virtual int RunnerCountOnIndex(int /*index*/) { return 0; }
  virtual int RunnerBaseGet(int /*slot*/) { return 0; }     // touched base, or target when between
  virtual int RunnerHeadedForBool(int /*slot*/, int /*base*/) { return 0; }
  virtual int RunnerStateGet(int /*slot*/) { return 0; }
  virtual int RunnerOnPitchBool(int /*slot*/) { return 0; }  // running on the pitch
  virtual int RunnerOnOwnBool(int /*slot*/) { return 0; }    // running on his own
  virtual int RunnerReturningBool(int /*slot*/) { return 0; }
  virtual int RunnerPendingStopBool(int /*slot*/) { return 0; }
  virtual float RunnerTimeOnBaseGet(int /*slot*/) { return 0.0f; }
  virtual int RunnerPitcherGet(int /*slot*/) { return -1; }  // responsible pitcher's player id
  virtual void RunnerSendTo(int /*slot*/, int /*base*/) {}   // award: run to this base (4 home)
  virtual void RunnerReturn(int /*slot*/, int /*base*/, int /*atOnce*/) {}  // back, stance restarted
  virtual void RunnerOffField(int /*slot*/) {}
  virtual void RunComplete(int /*slot*/) {}
  virtual void RunnerPlayEnd(int /*slot*/) {}  // a runner who reached home scores through RunScore
  virtual void SpeedBurstEnd(int /*slot*/) {}
  virtual void BatterOff() {}
  virtual void BatterToBox() {}
  virtual void BatterReady() {}
  virtual void BatterReset() {}
  virtual void RunnersTakeBases() {}
  virtual void RunnersInningOver() {}
  virtual void MustRetouchSendBack() {}
  virtual void OutReaction(int /*side*/) {}
  virtual void PlayEndReaction(int /*side*/) {}
  virtual void RunnerChaseCancel(int /*runner*/) {}

  // ---- fielding side ----
  virtual int HolderSlotGet() { return -1; }  // current ball holder
  virtual int AssignedFielderGet() { return -1; }
  virtual int BallHandlerSlotGet() { return -1; }
  virtual void BallHandlerSet(int /*slot*/) {}  // throw state cleared
  virtual float HoldTimeGet() { return 0.0f; }
  virtual int TagRangeBool(int /*slot*/, int /*base*/) { return 0; }
  virtual int BaseNearGet(int /*slot*/) { return -1; }
  virtual int PathsCrossBool(int /*holder*/, int /*runner*/) { return 0; }
  virtual void TagReceive(int /*holder*/, int /*runner*/, int /*atHome*/) {}
  virtual int TagResultGet(int /*holder*/) { return -1; }  // -1 none, 1 tag made, other: missed
  virtual void TagTargetSet(int /*holder*/, int /*runner*/, int /*linkOnly*/) {}
  virtual void CatcherBodyStateSet(int /*state*/) {}  // plate block 407/408, 414 undone
  virtual void ForceOutMark(int /*holder*/) {}
  virtual void PadRumble() {}
  virtual int CoachFoulFlyBool() { return 0; }
  virtual float CoachFoulTimeGet() { return 0.0f; }
  virtual void CoachFoulFlyClear() {}
  virtual int CoachFlyCatchPendingBool() { return 0; }
  virtual void CoversAssign(int /*slot*/) {}
  virtual void CoversDefault() {}
  virtual void Reposition(int /*full*/) {}
  virtual void FieldersReady() {}       // ready stance, after a caught pitch
  virtual void FieldingSlotsReady() {}  // slots 0..8 made ready for a batted ball
  virtual void FielderSpotReturn(int /*slot*/) {}
  virtual void FieldingReset() {}  // per-pitch fielding state
  virtual void PrePitchSet() {}    // slots 0..8 pre-pitch state, per-play flags cleared
  virtual void PlayStateClear() {}
  virtual void PitcherTakesBall() {}
  virtual void PitcherPlayFinished() {}
  virtual void CatcherPlayFinished() {}
  virtual void FacingsApply() {}
  virtual void FieldersIdle() {}
  virtual void FieldersPosition() {}
  // The catcher and the pitcher are set for the next pitch; every world says how.
  virtual void BatteryNextPitch() = 0;

  // ---- ball ----
  virtual uint32_t BallFlagsGet() { return 0; }
  virtual float BallPathTimeGet() { return 0.0f; }
  virtual float BallParkExitTimeGet() { return 0.0f; }
  virtual float BallFirstStadiumTimeGet() { return -1.0f; }  // -1 when none recorded
  virtual int BallDownMarkGet() { return 0; }
  virtual Vec3 BallPosGet() { return Vec3{}; }
  virtual int BallCatchableBool() { return 1; }
  virtual void BallToPitcherHand() {}
  virtual void BallToCatcherHand() {}

  // ---- end of the game ----
  virtual int WinnerSideGet() { return -1; }
  virtual int LoserSideGet() { return -1; }
  // Pitchers of record: 0 save, 1 win, 2 loss, 3 blown save; the player id through the
  // side's game roster, -1 when there is none.
  virtual int RecordPitcherGet(int /*kind*/) { return -1; }
  virtual int PitchersUsedGet(int /*side*/) { return 0; }
  virtual int FirstPitcherGet(int /*side*/) { return -1; }

  // ---- overlay and scoreboard ----
  virtual void CountShow() {}
  virtual void ScoreboardSet(int /*what*/, int /*value*/) {}
};

// The program's match. Until the teams are built it is the default world above.
ScorerWorld* ScorerWorld_Program();
