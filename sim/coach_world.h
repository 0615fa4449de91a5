// What a team's coach asks of the match around it: the ball's recorded flight, the
// scorer's flags, its own fielders' bodies and moves, the other team's runners. Every
// call the coach makes outside itself goes through this one object, so the neighbours
// are reached in one place and a test can stand in for the whole match. Every call is
// pure, so the program's match answers each one; CoachWorldDefault answers "nobody" and
// does nothing.
//
// Fielders are line-up indices 0-8 of the coach's own team; runner slots are line-up
// indices 0-9 of the coach's own team (runner orders are given by the batting team's
// coach to its own runners). Bases: 1 first, 2 second, 3 third, 4 home.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CCoach;
class CTeam;

// Path times of the ball's recorded landings; 0 where the path has none.
struct CoachBallLandings {
    float ground;          // first contact with the ground
    float homeRun;         // the home-run decision
    float groundRuleDouble;
    float foul;            // the foul decision
    float stadium;         // first contact with the stadium
};

class CoachWorld {
public:
    virtual ~CoachWorld() = default;

    // ---- frame ----
    virtual float FrameTimeGet() = 0;

    // ---- ball ----
    virtual uint32_t BallFlagsGet() = 0;
    virtual uint32_t BallHitMarksGet() = 0;
    virtual float BallPathTimeGet() = 0;
    virtual Vec3 BallPathPosAt(float /*t*/) = 0;
    // Path start + recorded samples x 0.033: how far ahead the flight is known.
    virtual float BallRecordedUntilGet() = 0;
    virtual CoachBallLandings BallLandingsGet() = 0;
    virtual Vec3 BallPredictedGroundGet() = 0;
    virtual Vec3 BallPredictedStadiumGet() = 0;
    virtual float BallApexHeightGet() = 0;
    virtual Vec3 BallPosGet() = 0;
    // Line-up index of the person the ball manager reports as holder, -1 none.
    virtual int BallHolderIndexGet() = 0;
    // Path time at which the ball left the park, -1 when it has not.
    virtual float BallLeftParkTimeGet() = 0;

    // ---- scorer ----
    virtual int ScorerPitchArmedBool() = 0;
    virtual void ScorerPitchArmedClear() = 0;
    virtual void ScorerPlayPhaseSet(int /*phase*/) = 0;
    virtual void ScorerBattedBallStart() = 0;
    virtual int ScorerBattedBallBool() = 0;
    virtual int ScorerPlayDecidedBool() = 0;
    virtual int ScorerHalfInningEndedBool() = 0;
    virtual int ScorerGameOverBool() = 0;
    virtual int ScorerAwardBool() = 0;
    virtual int ScorerFirstTouchBool() = 0;
    virtual int ScorerThrowPlayBool() = 0;
    virtual int ScorerJudgingBool() = 0;
    virtual int ScorerBallDownBool() = 0;
    // The infield-fly flag or the infield-fly-done flag is set.
    virtual int ScorerInfieldFlyAnyBool() = 0;
    virtual void ScorerInfieldFlySet() = 0;
    virtual int ScorerOutsGet() = 0;
    virtual int ScorerHitBatterBool() = 0;
    virtual int ScorerRunnerForcedBool(int /*slot*/) = 0;
    virtual int ScorerRetouchPendingBool() = 0;
    virtual int ScorerRetouchBool(int /*slot*/) = 0;
    virtual int ScorerStartBaseGet(int /*slot*/) = 0;

    // ---- the match ----
    // Where a fielder takes a throw at base 1-4 (home 4).
    virtual Vec3 BaseTargetGet(int /*base*/) = 0;
    virtual void CoverSideSet(int /*slot*/) = 0;

    // ---- own team ----
    virtual int CpuBool() = 0;
    virtual int CpuFieldingBool() = 0;
    virtual float PaceLimitGet() = 0;
    virtual int HolderSlotGet() = 0;
    virtual int BallHandlerSlotGet() = 0;
    virtual void RunToDefault() = 0;

    // ---- own fielders (0-8) ----
    virtual int FielderPresentBool(int /*u*/) = 0;
    virtual Vec3 FielderPosGet(int /*u*/) = 0;
    virtual float FielderMaxSpeedGet(int /*u*/) = 0;  // feet per second
    virtual float FielderBodySpeedGet(int /*u*/) = 0;
    virtual Vec3 FielderSpotGet(int /*u*/) = 0;     // default spot
    virtual int FielderMoveStateGet(int /*u*/) = 0;
    virtual void FielderStartDelaySet(int /*u*/, float /*delay*/) = 0;
    virtual void FielderChaseSet(int /*u*/) = 0;
    virtual void FielderMoveToPoint(int /*u*/, const Vec3& /*p*/, int /*walk*/) = 0;
    virtual void FielderMoveToPointAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/) = 0;
    virtual void FielderMoveToPointPacedAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/, float /*pace*/) = 0;
    virtual void FielderMoveToBase(int /*u*/, int /*base*/) = 0;
    virtual void FielderMoveToBaseAfter(int /*u*/, int /*base*/, float /*delay*/) = 0;
    virtual void FielderSpotReturn(int /*u*/) = 0;
    // The side's controller takes the fielder over after padActionTimer seconds.
    virtual void FielderControlSet(int /*u*/, float /*padActionTimer*/) = 0;
    virtual void FielderControlClear(int /*u*/) = 0;
    virtual int FielderControlledBool(int /*u*/) = 0;
    // 1 while the controller steers the fielder's legs; he then runs no chase of the coach's.
    virtual int FielderSteeredBool(int /*u*/) { return 0; }
    // The catcher's body action number (22-26: taking the pitch or the ball at the plate).
    virtual int CatcherActionGet() = 0;
    // A catcher still in his catcher role becomes a fielder.
    virtual void CatcherToFielder() = 0;

    // ---- own runners (0-9), while the team bats ----
    virtual int RunnerRoleBool(int /*slot*/) = 0;
    virtual int BatterRoleBool(int /*slot*/) = 0;
    virtual void RunnerAdvance(int /*slot*/, int /*flag*/) = 0;
    virtual void RunnerHold(int /*slot*/) = 0;
    virtual void RunnerHoldFlagClear(int /*slot*/) = 0;
    virtual void RunnerRunTo(int /*slot*/, int /*base*/, int /*flag*/) = 0;

    // ---- the other team ----
    virtual int OpponentsBasePathBool(int /*a*/, int /*b*/) = 0;
    virtual CCoach* OpponentsCoachGet() = 0;
};

// A world that stands in for only part of the match (the tests): the match before anybody is
// on the field; it answers "nobody" and does nothing.
class CoachWorldDefault : public CoachWorld {
public:
    // ---- frame ----
    float FrameTimeGet() override { return 0.0f; }

    // ---- ball ----
    uint32_t BallFlagsGet() override { return 0; }
    uint32_t BallHitMarksGet() override { return 0; }
    float BallPathTimeGet() override { return 0.0f; }
    Vec3 BallPathPosAt(float /*t*/) override { return Vec3{}; }
    // Path start + recorded samples x 0.033: how far ahead the flight is known.
    float BallRecordedUntilGet() override { return 0.0f; }
    CoachBallLandings BallLandingsGet() override { return CoachBallLandings{}; }
    Vec3 BallPredictedGroundGet() override { return Vec3{}; }
    Vec3 BallPredictedStadiumGet() override { return Vec3{}; }
    float BallApexHeightGet() override { return 0.0f; }
    Vec3 BallPosGet() override { return Vec3{}; }
    // Line-up index of the person the ball manager reports as holder, -1 none.
    int BallHolderIndexGet() override { return -1; }
    // Path time at which the ball left the park, -1 when it has not.
    float BallLeftParkTimeGet() override { return -1.0f; }

    // ---- scorer ----
    int ScorerPitchArmedBool() override { return 0; }
    void ScorerPitchArmedClear() override {}
    void ScorerPlayPhaseSet(int /*phase*/) override {}
    void ScorerBattedBallStart() override {}
    int ScorerBattedBallBool() override { return 0; }
    int ScorerPlayDecidedBool() override { return 0; }
    int ScorerHalfInningEndedBool() override { return 0; }
    int ScorerGameOverBool() override { return 0; }
    int ScorerAwardBool() override { return 0; }
    int ScorerFirstTouchBool() override { return 0; }
    int ScorerThrowPlayBool() override { return 0; }
    int ScorerJudgingBool() override { return 0; }
    int ScorerBallDownBool() override { return 0; }
    // The infield-fly flag or the infield-fly-done flag is set.
    int ScorerInfieldFlyAnyBool() override { return 0; }
    void ScorerInfieldFlySet() override {}
    int ScorerOutsGet() override { return 0; }
    int ScorerHitBatterBool() override { return 0; }
    int ScorerRunnerForcedBool(int /*slot*/) override { return 0; }
    int ScorerRetouchPendingBool() override { return 0; }
    int ScorerRetouchBool(int /*slot*/) override { return 0; }
    int ScorerStartBaseGet(int /*slot*/) override { return 0; }

    // ---- the match ----
    // Where a fielder takes a throw at base 1-4 (home 4).
    Vec3 BaseTargetGet(int /*base*/) override { return Vec3{}; }
    void CoverSideSet(int /*slot*/) override {}

    // ---- own team ----
    int CpuBool() override { return 1; }
    int CpuFieldingBool() override { return 1; }
    float PaceLimitGet() override { return 1.0f; }
    int HolderSlotGet() override { return -1; }
    int BallHandlerSlotGet() override { return -1; }
    void RunToDefault() override {}

    // ---- own fielders (0-8) ----
    int FielderPresentBool(int /*u*/) override { return 0; }
    Vec3 FielderPosGet(int /*u*/) override { return Vec3{}; }
    float FielderMaxSpeedGet(int /*u*/) override { return 0.0f; }  // feet per second
    float FielderBodySpeedGet(int /*u*/) override { return 0.0f; }
    Vec3 FielderSpotGet(int /*u*/) override { return Vec3{}; }     // default spot
    int FielderMoveStateGet(int /*u*/) override { return 0; }
    void FielderStartDelaySet(int /*u*/, float /*delay*/) override {}
    void FielderChaseSet(int /*u*/) override {}
    void FielderMoveToPoint(int /*u*/, const Vec3& /*p*/, int /*walk*/) override {}
    void FielderMoveToPointAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/) override {}
    void FielderMoveToPointPacedAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/, float /*pace*/) override {}
    void FielderMoveToBase(int /*u*/, int /*base*/) override {}
    void FielderMoveToBaseAfter(int /*u*/, int /*base*/, float /*delay*/) override {}
    void FielderSpotReturn(int /*u*/) override {}
    // The side's controller takes the fielder over after padActionTimer seconds.
    void FielderControlSet(int /*u*/, float /*padActionTimer*/) override {}
    void FielderControlClear(int /*u*/) override {}
    int FielderControlledBool(int /*u*/) override { return 0; }
    // The catcher's body action number (22-26: taking the pitch or the ball at the plate).
    int CatcherActionGet() override { return 0; }
    // A catcher still in his catcher role becomes a fielder.
    void CatcherToFielder() override {}

    // ---- own runners (0-9), while the team bats ----
    int RunnerRoleBool(int /*slot*/) override { return 0; }
    int BatterRoleBool(int /*slot*/) override { return 0; }
    void RunnerAdvance(int /*slot*/, int /*flag*/) override {}
    void RunnerHold(int /*slot*/) override {}
    void RunnerHoldFlagClear(int /*slot*/) override {}
    void RunnerRunTo(int /*slot*/, int /*base*/, int /*flag*/) override {}

    // ---- the other team ----
    int OpponentsBasePathBool(int /*a*/, int /*b*/) override { return 0; }
    CCoach* OpponentsCoachGet() override { return nullptr; }
};

// The match's world for the coach of `team`, whose opponents are `opponents`: one of a
// small fixed pool, reused for the same team.
CoachWorld* CoachWorld_ForTeam(CTeam* team, CTeam* opponents);
