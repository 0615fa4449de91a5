// What a team's coach asks of the match around it: the ball's recorded flight, the
// scorer's flags, its own fielders' bodies and moves, the other team's runners. Every
// call the coach makes outside itself goes through this one object, so the neighbours
// are reached in one place and a test can stand in for the whole match. The defaults
// answer "nobody" and do nothing.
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
    virtual float FrameTimeGet() { return 0.0f; }

    // ---- ball ----
    virtual uint32_t BallFlagsGet() { return 0; }
    virtual uint32_t BallHitMarksGet() { return 0; }
    virtual float BallPathTimeGet() { return 0.0f; }
    virtual Vec3 BallPathPosAt(float /*t*/) { return Vec3{}; }
    // Path start + recorded samples x 0.033: how far ahead the flight is known.
    virtual float BallRecordedUntilGet() { return 0.0f; }
    virtual CoachBallLandings BallLandingsGet() { return CoachBallLandings{}; }
    virtual Vec3 BallPredictedGroundGet() { return Vec3{}; }
    virtual Vec3 BallPredictedStadiumGet() { return Vec3{}; }
    virtual float BallApexHeightGet() { return 0.0f; }
    virtual Vec3 BallPosGet() { return Vec3{}; }
    // Line-up index of the person the ball manager reports as holder, -1 none.
    virtual int BallHolderIndexGet() { return -1; }
    // Path time at which the ball left the park, -1 when it has not.
    virtual float BallLeftParkTimeGet() { return -1.0f; }

    // ---- scorer ----
    virtual int ScorerPitchArmedBool() { return 0; }
    virtual void ScorerPitchArmedClear() {}
    virtual void ScorerPlayPhaseSet(int /*phase*/) {}
    virtual void ScorerBattedBallStart() {}
    virtual int ScorerBattedBallBool() { return 0; }
    virtual int ScorerPlayDecidedBool() { return 0; }
    virtual int ScorerHalfInningEndedBool() { return 0; }
    virtual int ScorerGameOverBool() { return 0; }
    virtual int ScorerAwardBool() { return 0; }
    virtual int ScorerFirstTouchBool() { return 0; }
    virtual int ScorerThrowPlayBool() { return 0; }
    virtual int ScorerJudgingBool() { return 0; }
    virtual int ScorerBallDownBool() { return 0; }
    // The infield-fly flag or the infield-fly-done flag is set.
    virtual int ScorerInfieldFlyAnyBool() { return 0; }
    virtual void ScorerInfieldFlySet() {}
    virtual int ScorerOutsGet() { return 0; }
    virtual int ScorerHitBatterBool() { return 0; }
    virtual int ScorerRunnerForcedBool(int /*slot*/) { return 0; }
    virtual int ScorerRetouchPendingBool() { return 0; }
    virtual int ScorerRetouchBool(int /*slot*/) { return 0; }
    virtual int ScorerStartBaseGet(int /*slot*/) { return 0; }

    // ---- the match ----
    // Where a fielder takes a throw at base 1-4 (home 4).
    virtual Vec3 BaseTargetGet(int /*base*/) { return Vec3{}; }
    virtual void CoverSideSet(int /*slot*/) {}

    // ---- own team ----
    virtual int CpuBool() { return 1; }
    virtual int CpuFieldingBool() { return 1; }
    virtual float PaceLimitGet() { return 1.0f; }
    virtual int HolderSlotGet() { return -1; }
    virtual int BallHandlerSlotGet() { return -1; }
    virtual void RunToDefault() {}

    // ---- own fielders (0-8) ----
    virtual int FielderPresentBool(int /*u*/) { return 0; }
    virtual Vec3 FielderPosGet(int /*u*/) { return Vec3{}; }
    virtual float FielderMaxSpeedGet(int /*u*/) { return 0.0f; }  // feet per second
    virtual float FielderBodySpeedGet(int /*u*/) { return 0.0f; }
    virtual Vec3 FielderSpotGet(int /*u*/) { return Vec3{}; }     // default spot
    virtual int FielderMoveStateGet(int /*u*/) { return 0; }
    virtual void FielderStartDelaySet(int /*u*/, float /*delay*/) {}
    virtual void FielderChaseSet(int /*u*/) {}
    virtual void FielderMoveToPoint(int /*u*/, const Vec3& /*p*/, int /*walk*/) {}
    virtual void FielderMoveToPointAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/) {}
    virtual void FielderMoveToPointPacedAfter(int /*u*/, const Vec3& /*p*/, float /*delay*/, float /*pace*/) {}
    virtual void FielderMoveToBase(int /*u*/, int /*base*/) {}
    virtual void FielderMoveToBaseAfter(int /*u*/, int /*base*/, float /*delay*/) {}
    virtual void FielderSpotReturn(int /*u*/) {}
    // The side's controller takes the fielder over after padActionTimer seconds.
    virtual void FielderControlSet(int /*u*/, float /*padActionTimer*/) {}
    virtual void FielderControlClear(int /*u*/) {}
    virtual int FielderControlledBool(int /*u*/) { return 0; }
    // The catcher's body action number (22-26: taking the pitch or the ball at the plate).
    virtual int CatcherActionGet() { return 0; }
    // A catcher still in his catcher role becomes a fielder.
    virtual void CatcherToFielder() {}

    // ---- own runners (0-9), while the team bats ----
    virtual int RunnerRoleBool(int /*slot*/) { return 0; }
    virtual int BatterRoleBool(int /*slot*/) { return 0; }
    virtual void RunnerAdvance(int /*slot*/, int /*flag*/) {}
    virtual void RunnerHold(int /*slot*/) {}
    virtual void RunnerHoldFlagClear(int /*slot*/) {}
    virtual void RunnerRunTo(int /*slot*/, int /*base*/, int /*flag*/) {}

    // ---- the other team ----
    virtual int OpponentsBasePathBool(int /*a*/, int /*b*/) { return 0; }
    virtual CCoach* OpponentsCoachGet() { return nullptr; }
};

// The match's world for the coach of `team`, whose opponents are `opponents`: one of a
// small fixed pool, reused for the same team.
CoachWorld* CoachWorld_ForTeam(CTeam* team, CTeam* opponents);
