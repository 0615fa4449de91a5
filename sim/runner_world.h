// What a baserunner asks of the match around him: his own body and its runner task, the
// scorer's flags and judgements, his own (batting) team's base paths, the fielding team's
// ball, pitcher and coach, the controllers and the event bus. Every call the runner makes
// outside himself goes through this one object, so the neighbours are reached in one
// place and a test can stand in for the whole match. The defaults answer "nobody" and do
// nothing.
//
// Runners are addressed by their role object; slots are line-up indices 0-9; bases 1
// first, 2 second, 3 third, 4 home; path indexes as in baserunner.h.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CBaserunner;

class RunnerWorld {
public:
    virtual ~RunnerWorld() = default;

    // ---- the frame and the match ----
    virtual int FrozenBool() { return 0; }
    // Where a runner stands on base 1-4 (variant 1) or a fielder takes a throw (variant 0).
    virtual Vec3 BasePointGet(int /*base*/, int /*variant*/) { return Vec3{}; }
    virtual int AutoRunningBool() { return 0; }   // game setting 72, AUTO BASE RUNNING
    virtual int FastPlaySettingBool() { return 0; }  // game setting 68
    virtual int FastPlayFlowBool() { return 0; }     // the game-flow manager's fast-play word
    virtual int StatusPanelShownBool() { return 0; }  // the overlay's player-status panel

    // ---- the runner's own person and body ----
    // Binds the player body of (side, slot) to the runner; 0 when there is none.
    virtual int BodyBind(CBaserunner* /*r*/, int /*side*/, int /*slot*/) { return 1; }
    virtual int BodyPresentBool(CBaserunner* /*r*/) { return 1; }
    virtual Vec3 PosGet(CBaserunner* /*r*/) { return Vec3{}; }
    virtual int SlotStateGet(CBaserunner* /*r*/) { return 0; }
    virtual void SlotStateSet(CBaserunner* /*r*/, int /*code*/) {}
    virtual int SpeedRatingGet(CBaserunner* /*r*/) { return 0; }  // rating 0
    virtual float SpeedGet(CBaserunner* /*r*/) { return 0.0f; }   // feet per second
    virtual float BaseMarginGet(CBaserunner* /*r*/, int /*base*/) { return 0.0f; }
    virtual void SpeedBurst(CBaserunner* /*r*/, int /*kind*/, float /*mph*/, float /*seconds*/) {}
    virtual void SpeedBurstUpdate(CBaserunner* /*r*/) {}
    virtual void RunnerLeave(CBaserunner* /*r*/) {}  // the slot lets the runner leave
    // The body's active role (5 runner) and the batter task's action state.
    virtual int ActiveRoleGet(CBaserunner* /*r*/) { return 5; }
    virtual int BatterActionGet(CBaserunner* /*r*/) { return 0; }
    virtual int AnimWordGet(CBaserunner* /*r*/) { return 0; }
    virtual int SkeletonHoldBool(CBaserunner* /*r*/) { return 0; }
    virtual int TaskIdle(CBaserunner* /*r*/) { return 0; }  // 1 when the body went idle at once

    // ---- the body's runner task ----
    virtual void AssignRunner(CBaserunner* /*r*/, const Vec3& /*target*/) {}
    virtual void TaskCodesSet(CBaserunner* /*r*/, const int32_t* /*codes*/, int /*count*/) {}
    virtual int RunnerActionGet(CBaserunner* /*r*/) { return 0; }
    virtual int TouchedBaseGet(CBaserunner* /*r*/) { return -1; }  // 1-4, -1 none
    virtual void AdvancingSet(CBaserunner* /*r*/, int /*value*/) {}
    virtual int TurnIndexGet(CBaserunner* /*r*/) { return -1; }
    // The task's turn index, also handed to the skeleton's AI-line search.
    virtual void TurnIndexSet(CBaserunner* /*r*/, int /*turn*/) {}
    virtual float BaseAnimGet(CBaserunner* /*r*/) { return 0.0f; }
    virtual void StanceReset(CBaserunner* /*r*/) {}
    virtual void HomeTrotStart(CBaserunner* /*r*/) {}
    virtual void HomeArriveStart(CBaserunner* /*r*/) {}
    virtual void ReturnStanceStart(CBaserunner* /*r*/) {}
    virtual void RunThroughStart(CBaserunner* /*r*/) {}
    virtual void OutRunStart(CBaserunner* /*r*/) {}
    virtual void TaskReset(CBaserunner* /*r*/) {}

    // ---- scorer ----
    virtual int HomeRunAwardBool() { return 0; }
    virtual int GroundRuleDoubleAwardBool() { return 0; }
    virtual int WalkBool() { return 0; }  // walk in progress
    virtual int AwardBool() { return 0; }
    virtual int BallDeadBool() { return 0; }
    virtual int JudgingBool() { return 0; }
    virtual int PlayDecidedBool() { return 0; }
    virtual int ThrowPlayBool() { return 0; }
    virtual int OutOfPlayBool() { return 0; }  // either out-of-play flag
    virtual int BasesAwardedBool() { return 0; }
    virtual int BattedBallBool() { return 0; }
    virtual int FirstTouchBool() { return 0; }
    virtual int BallDownBool() { return 0; }
    virtual int RunnersHoldBool() { return 0; }
    virtual int OutsGet() { return 0; }
    virtual int WatchedLeadRunnerGet() { return -1; }
    virtual int OutBool(int /*slot*/) { return 0; }
    virtual int RunnerForcedBool(int /*slot*/) { return 0; }
    virtual int RetouchBool(int /*slot*/) { return 0; }
    virtual int StartBaseGet(int /*slot*/) { return 0; }
    virtual int BaseTargetGet(int /*slot*/) { return 0; }  // the award's base target, path index
    virtual void RunScore(int /*slot*/) {}
    virtual void OutRecord(int /*slot*/) {}
    virtual void TagOutAtBase(int /*base*/, int /*slot*/) {}
    virtual void RetouchDone(int /*startBase*/) {}

    // ---- the ball ----
    virtual uint32_t BallFlagsGet() { return 0; }
    virtual float HomeRunPointHeightGet() { return 0.0f; }

    // ---- the batting team (the runner's own) ----
    virtual int PathBool(int /*a*/, int /*b*/) { return 0; }  // BasePathBool; b 0: index a alone
    virtual CBaserunner* PathRunnerGet(int /*index*/) { return nullptr; }
    virtual CBaserunner* LeadRunnerGet(int /*index*/) { return nullptr; }
    virtual int LeadRunnerBool(int /*index*/, int /*slot*/) { return 1; }
    virtual int TrailRunnerBool(int /*index*/, int /*slot*/) { return 1; }
    virtual void RunnerHoldSet() {}
    virtual int RunnersStillBool() { return 0; }
    virtual int BatterUpBool() { return 0; }
    virtual Vec3 DugoutPointGet() { return Vec3{}; }

    // ---- the fielding team ----
    virtual float BallTimeToBase(int /*base*/) { return 100.0f; }
    virtual float BallArrivalWait() { return 0.0f; }
    virtual int HolderSlotGet() { return -1; }
    virtual int BallHandlerSlotGet() { return -1; }
    virtual Vec3 FielderPosGet(int /*slot*/) { return Vec3{}; }
    // Slot 0 takes the ball and becomes the ball handler.
    virtual void PitcherTakesBall() {}
    virtual int PitcherRoleBool() { return 0; }  // slot 0 is in the pitcher role
    virtual int PitcherIdGet() { return -1; }
    // The pitcher task's delivery clock: seconds into the delivery and seconds left, -1
    // both when the pitcher is not delivering.
    virtual float DeliveryElapsedGet() { return -1.0f; }
    virtual float DeliveryLeftGet() { return -1.0f; }
    // Slot 1 is a fielder and busy taking the ball at the plate.
    virtual int CatcherBusyBool() { return 0; }
    // The runner slot the catcher (slot 1 in the fielder role) means to tag, -1 none.
    virtual int CatcherTagTargetGet() { return -1; }
    virtual int CoachPrimaryGet() { return -1; }
    virtual int CoachFirstPrimaryGet() { return -1; }
    virtual int CoachFoulFlyBool() { return 0; }
    virtual int CoachFlyCatchPendingBool() { return 0; }

    // ---- controllers ----
    virtual uint16_t PadHeldGet(int /*controller*/) { return 0; }
    virtual uint16_t PadPressedGet(int /*controller*/) { return 0; }
    virtual uint16_t FieldingPadPressedGet() { return 0; }

    // ---- events, delivered at once ----
    virtual void EventPost(int /*event*/, const int32_t* /*words*/, int /*count*/) {}
};

// The program's match.
RunnerWorld* RunnerWorld_Program();
