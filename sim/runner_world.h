// What a baserunner asks of the match around him: his own body and its runner task, the
// scorer's flags and judgements, his own (batting) team's base paths, the fielding team's
// ball, pitcher and coach, the controllers and the event bus. Every call the runner makes
// outside himself goes through this one object, so the neighbours are reached in one
// place and a test can stand in for the whole match. Every call is pure, so the program's
// match answers each one; RunnerWorldDefault answers "nobody" and does nothing.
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
    virtual int FrozenBool() = 0;
    // Where a runner stands on base 1-4 (variant 1) or a fielder takes a throw (variant 0).
    virtual Vec3 BasePointGet(int /*base*/, int /*variant*/) = 0;
    virtual int AutoRunningBool() = 0;   // game setting 72, AUTO BASE RUNNING
    virtual int FastPlaySettingBool() = 0;  // game setting 68
    virtual int FastPlayFlowBool() = 0;     // the game-flow manager's fast-play word
    virtual int StatusPanelShownBool() = 0;  // the overlay's player-status panel

    // ---- the runner's own person and body ----
    // Binds the player body of (side, slot) to the runner; 0 when there is none.
    virtual int BodyBind(CBaserunner* /*r*/, int /*side*/, int /*slot*/) = 0;
    virtual int BodyPresentBool(CBaserunner* /*r*/) = 0;
    virtual Vec3 PosGet(CBaserunner* /*r*/) = 0;
    virtual int SlotStateGet(CBaserunner* /*r*/) = 0;
    virtual void SlotStateSet(CBaserunner* /*r*/, int /*code*/) = 0;
    virtual int SpeedRatingGet(CBaserunner* /*r*/) = 0;  // rating 0
    virtual float SpeedGet(CBaserunner* /*r*/) = 0;   // feet per second
    virtual float BaseMarginGet(CBaserunner* /*r*/, int /*base*/) = 0;
    virtual void SpeedBurst(CBaserunner* /*r*/, int /*kind*/, float /*mph*/, float /*seconds*/) = 0;
    virtual void SpeedBurstUpdate(CBaserunner* /*r*/) = 0;
    virtual void RunnerLeave(CBaserunner* /*r*/) = 0;  // the slot lets the runner leave
    // The body's active role (5 runner) and the batter task's action state.
    virtual int ActiveRoleGet(CBaserunner* /*r*/) = 0;
    virtual int BatterActionGet(CBaserunner* /*r*/) = 0;
    virtual int AnimWordGet(CBaserunner* /*r*/) = 0;
    virtual int SkeletonHoldBool(CBaserunner* /*r*/) = 0;
    virtual int TaskIdle(CBaserunner* /*r*/) = 0;  // 1 when the body went idle at once
    // Puts the body at a point at once.
    virtual void BodyPlace(CBaserunner* /*r*/, const Vec3& /*point*/) = 0;

    // ---- the body's runner task ----
    virtual void AssignRunner(CBaserunner* /*r*/, const Vec3& /*target*/) = 0;
    virtual void TaskCodesSet(CBaserunner* /*r*/, const int32_t* /*codes*/, int /*count*/) = 0;
    virtual int RunnerActionGet(CBaserunner* /*r*/) = 0;
    virtual int TouchedBaseGet(CBaserunner* /*r*/) = 0;  // 1-4, -1 none
    virtual void AdvancingSet(CBaserunner* /*r*/, int /*value*/) = 0;
    virtual int TurnIndexGet(CBaserunner* /*r*/) = 0;
    // The task's turn index, also handed to the skeleton's AI-line search.
    virtual void TurnIndexSet(CBaserunner* /*r*/, int /*turn*/) = 0;
    virtual float BaseAnimGet(CBaserunner* /*r*/) = 0;
    virtual void StanceReset(CBaserunner* /*r*/) = 0;
    virtual void HomeTrotStart(CBaserunner* /*r*/) = 0;
    virtual void HomeArriveStart(CBaserunner* /*r*/) = 0;
    virtual void ReturnStanceStart(CBaserunner* /*r*/) = 0;
    virtual void RunThroughStart(CBaserunner* /*r*/) = 0;
    virtual void OutRunStart(CBaserunner* /*r*/) = 0;
    virtual void TaskReset(CBaserunner* /*r*/) = 0;

    // ---- scorer ----
    virtual int HomeRunAwardBool() = 0;
    virtual int GroundRuleDoubleAwardBool() = 0;
    virtual int WalkBool() = 0;  // walk in progress
    virtual int AwardBool() = 0;
    virtual int BallDeadBool() = 0;
    virtual int JudgingBool() = 0;
    virtual int PlayDecidedBool() = 0;
    virtual int ThrowPlayBool() = 0;
    virtual int OutOfPlayBool() = 0;  // either out-of-play flag
    virtual int BasesAwardedBool() = 0;
    virtual int BattedBallBool() = 0;
    virtual int FirstTouchBool() = 0;
    virtual int BallDownBool() = 0;
    virtual int RunnersHoldBool() = 0;
    virtual int OutsGet() = 0;
    virtual int WatchedLeadRunnerGet() = 0;
    virtual int OutBool(int /*slot*/) = 0;
    virtual int RunnerForcedBool(int /*slot*/) = 0;
    virtual int RetouchBool(int /*slot*/) = 0;
    virtual int StartBaseGet(int /*slot*/) = 0;
    virtual int BaseTargetGet(int /*slot*/) = 0;  // the award's base target, path index
    virtual void RunScore(int /*slot*/) = 0;
    virtual void OutRecord(int /*slot*/) = 0;
    virtual void TagOutAtBase(int /*base*/, int /*slot*/) = 0;
    virtual void RetouchDone(int /*startBase*/) = 0;

    // ---- the ball ----
    virtual uint32_t BallFlagsGet() = 0;
    virtual float HomeRunPointHeightGet() = 0;

    // ---- the batting team (the runner's own) ----
    virtual int PathBool(int /*a*/, int /*b*/) = 0;  // BasePathBool; b 0: index a alone
    virtual CBaserunner* PathRunnerGet(int /*index*/) = 0;
    virtual CBaserunner* LeadRunnerGet(int /*index*/) = 0;
    virtual int LeadRunnerBool(int /*index*/, int /*slot*/) = 0;
    virtual int TrailRunnerBool(int /*index*/, int /*slot*/) = 0;
    virtual void RunnerHoldSet() = 0;
    virtual int RunnersStillBool() = 0;
    virtual int BatterUpBool() = 0;
    virtual Vec3 DugoutPointGet() = 0;

    // ---- the fielding team ----
    virtual float BallTimeToBase(int /*base*/) = 0;
    virtual float BallArrivalWait() = 0;
    virtual int HolderSlotGet() = 0;
    virtual int BallHandlerSlotGet() = 0;
    virtual Vec3 FielderPosGet(int /*slot*/) = 0;
    // Slot 0 takes the ball and becomes the ball handler.
    virtual void PitcherTakesBall() = 0;
    virtual int PitcherRoleBool() = 0;  // slot 0 is in the pitcher role
    virtual int PitcherIdGet() = 0;
    // The pitcher task's delivery clock: seconds into the delivery and seconds left, -1
    // both when the pitcher is not delivering.
    virtual float DeliveryElapsedGet() = 0;
    virtual float DeliveryLeftGet() = 0;
    // Slot 1 is a fielder and busy taking the ball at the plate.
    virtual int CatcherBusyBool() = 0;
    // The runner slot the catcher (slot 1 in the fielder role) means to tag, -1 none.
    virtual int CatcherTagTargetGet() = 0;
    virtual int CoachPrimaryGet() = 0;
    virtual int CoachFirstPrimaryGet() = 0;
    virtual int CoachFoulFlyBool() = 0;
    virtual int CoachFlyCatchPendingBool() = 0;

    // ---- controllers ----
    virtual uint16_t PadHeldGet(int /*controller*/) = 0;
    virtual uint16_t PadPressedGet(int /*controller*/) = 0;
    virtual uint16_t FieldingPadPressedGet() = 0;

    // ---- events, delivered at once ----
    virtual void EventPost(int /*event*/, const int32_t* /*words*/, int /*count*/) = 0;
};

// A world that stands in for only part of the match (the tests): the match before anybody is
// on the field; it answers "nobody" and does nothing.
class RunnerWorldDefault : public RunnerWorld {
public:
    // ---- the frame and the match ----
    int FrozenBool() override { return 0; }
    // Where a runner stands on base 1-4 (variant 1) or a fielder takes a throw (variant 0).
    Vec3 BasePointGet(int /*base*/, int /*variant*/) override { return Vec3{}; }
    int AutoRunningBool() override { return 0; }   // game setting 72, AUTO BASE RUNNING
    int FastPlaySettingBool() override { return 0; }  // game setting 68
    int FastPlayFlowBool() override { return 0; }     // the game-flow manager's fast-play word
    int StatusPanelShownBool() override { return 0; }  // the overlay's player-status panel

    // ---- the runner's own person and body ----
    // Binds the player body of (side, slot) to the runner; 0 when there is none.
    int BodyBind(CBaserunner* /*r*/, int /*side*/, int /*slot*/) override { return 1; }
    int BodyPresentBool(CBaserunner* /*r*/) override { return 1; }
    Vec3 PosGet(CBaserunner* /*r*/) override { return Vec3{}; }
    int SlotStateGet(CBaserunner* /*r*/) override { return 0; }
    void SlotStateSet(CBaserunner* /*r*/, int /*code*/) override {}
    int SpeedRatingGet(CBaserunner* /*r*/) override { return 0; }  // rating 0
    float SpeedGet(CBaserunner* /*r*/) override { return 0.0f; }   // feet per second
    float BaseMarginGet(CBaserunner* /*r*/, int /*base*/) override { return 0.0f; }
    void SpeedBurst(CBaserunner* /*r*/, int /*kind*/, float /*mph*/, float /*seconds*/) override {}
    void SpeedBurstUpdate(CBaserunner* /*r*/) override {}
    void RunnerLeave(CBaserunner* /*r*/) override {}  // the slot lets the runner leave
    // The body's active role (5 runner) and the batter task's action state.
    int ActiveRoleGet(CBaserunner* /*r*/) override { return 5; }
    int BatterActionGet(CBaserunner* /*r*/) override { return 0; }
    int AnimWordGet(CBaserunner* /*r*/) override { return 0; }
    int SkeletonHoldBool(CBaserunner* /*r*/) override { return 0; }
    int TaskIdle(CBaserunner* /*r*/) override { return 0; }  // 1 when the body went idle at once
    void BodyPlace(CBaserunner* /*r*/, const Vec3& /*point*/) override {}

    // ---- the body's runner task ----
    void AssignRunner(CBaserunner* /*r*/, const Vec3& /*target*/) override {}
    void TaskCodesSet(CBaserunner* /*r*/, const int32_t* /*codes*/, int /*count*/) override {}
    int RunnerActionGet(CBaserunner* /*r*/) override { return 0; }
    int TouchedBaseGet(CBaserunner* /*r*/) override { return -1; }  // 1-4, -1 none
    void AdvancingSet(CBaserunner* /*r*/, int /*value*/) override {}
    int TurnIndexGet(CBaserunner* /*r*/) override { return -1; }
    // The task's turn index, also handed to the skeleton's AI-line search.
    void TurnIndexSet(CBaserunner* /*r*/, int /*turn*/) override {}
    float BaseAnimGet(CBaserunner* /*r*/) override { return 0.0f; }
    void StanceReset(CBaserunner* /*r*/) override {}
    void HomeTrotStart(CBaserunner* /*r*/) override {}
    void HomeArriveStart(CBaserunner* /*r*/) override {}
    void ReturnStanceStart(CBaserunner* /*r*/) override {}
    void RunThroughStart(CBaserunner* /*r*/) override {}
    void OutRunStart(CBaserunner* /*r*/) override {}
    void TaskReset(CBaserunner* /*r*/) override {}

    // ---- scorer ----
    int HomeRunAwardBool() override { return 0; }
    int GroundRuleDoubleAwardBool() override { return 0; }
    int WalkBool() override { return 0; }  // walk in progress
    int AwardBool() override { return 0; }
    int BallDeadBool() override { return 0; }
    int JudgingBool() override { return 0; }
    int PlayDecidedBool() override { return 0; }
    int ThrowPlayBool() override { return 0; }
    int OutOfPlayBool() override { return 0; }  // either out-of-play flag
    int BasesAwardedBool() override { return 0; }
    int BattedBallBool() override { return 0; }
    int FirstTouchBool() override { return 0; }
    int BallDownBool() override { return 0; }
    int RunnersHoldBool() override { return 0; }
    int OutsGet() override { return 0; }
    int WatchedLeadRunnerGet() override { return -1; }
    int OutBool(int /*slot*/) override { return 0; }
    int RunnerForcedBool(int /*slot*/) override { return 0; }
    int RetouchBool(int /*slot*/) override { return 0; }
    int StartBaseGet(int /*slot*/) override { return 0; }
    int BaseTargetGet(int /*slot*/) override { return 0; }  // the award's base target, path index
    void RunScore(int /*slot*/) override {}
    void OutRecord(int /*slot*/) override {}
    void TagOutAtBase(int /*base*/, int /*slot*/) override {}
    void RetouchDone(int /*startBase*/) override {}

    // ---- the ball ----
    uint32_t BallFlagsGet() override { return 0; }
    float HomeRunPointHeightGet() override { return 0.0f; }

    // ---- the batting team (the runner's own) ----
    int PathBool(int /*a*/, int /*b*/) override { return 0; }  // BasePathBool; b 0: index a alone
    CBaserunner* PathRunnerGet(int /*index*/) override { return nullptr; }
    CBaserunner* LeadRunnerGet(int /*index*/) override { return nullptr; }
    int LeadRunnerBool(int /*index*/, int /*slot*/) override { return 1; }
    int TrailRunnerBool(int /*index*/, int /*slot*/) override { return 1; }
    void RunnerHoldSet() override {}
    int RunnersStillBool() override { return 0; }
    int BatterUpBool() override { return 0; }
    Vec3 DugoutPointGet() override { return Vec3{}; }

    // ---- the fielding team ----
    float BallTimeToBase(int /*base*/) override { return 100.0f; }
    float BallArrivalWait() override { return 0.0f; }
    int HolderSlotGet() override { return -1; }
    int BallHandlerSlotGet() override { return -1; }
    Vec3 FielderPosGet(int /*slot*/) override { return Vec3{}; }
    // Slot 0 takes the ball and becomes the ball handler.
    void PitcherTakesBall() override {}
    int PitcherRoleBool() override { return 0; }  // slot 0 is in the pitcher role
    int PitcherIdGet() override { return -1; }
    // The pitcher task's delivery clock: seconds into the delivery and seconds left, -1
    // both when the pitcher is not delivering.
    float DeliveryElapsedGet() override { return -1.0f; }
    float DeliveryLeftGet() override { return -1.0f; }
    // Slot 1 is a fielder and busy taking the ball at the plate.
    int CatcherBusyBool() override { return 0; }
    // The runner slot the catcher (slot 1 in the fielder role) means to tag, -1 none.
    int CatcherTagTargetGet() override { return -1; }
    int CoachPrimaryGet() override { return -1; }
    int CoachFirstPrimaryGet() override { return -1; }
    int CoachFoulFlyBool() override { return 0; }
    int CoachFlyCatchPendingBool() override { return 0; }

    // ---- controllers ----
    uint16_t PadHeldGet(int /*controller*/) override { return 0; }
    uint16_t PadPressedGet(int /*controller*/) override { return 0; }
    uint16_t FieldingPadPressedGet() override { return 0; }

    // ---- events, delivered at once ----
    void EventPost(int /*event*/, const int32_t* /*words*/, int /*count*/) override {}
};

// The program's match.
RunnerWorld* RunnerWorld_Program();
