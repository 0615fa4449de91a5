// The rules-level part of every person on the field. Each role object of a line-up slot
// (runner, batter, catcher, fielder, pitcher) and the umpire crew derive from CHuman: it
// binds the person to a team, a line-up slot and a static player body, answers where the
// person is and how fast he runs and throws, and turns movement requests into moves of
// the body's fielder task.
//
// Movement states (moveState): -1 prepared for a new play, 0 new, 1 idle, 2 moving on
// request, 3 waiting to move to a point, 4 waiting to move to a base, 101 refused because
// the body is busy, 114/115 the fielder handles the ball.
// Movement request results: 2 moving, 1 done or nothing to do, 0 already there,
// 101 refused.
#pragma once

#include "core/vector_math.h"

class CScorer;
class CTeam;
class CBPlayer;
class CPlayerMotion;
class CBallManager;
class BallObject;

class CHuman {
public:
    static constexpr float kNoHeading = -1000.0f;
    static constexpr float kDegToRad = 0.017453292f;

    CHuman() {}
    virtual ~CHuman() {}

    // ---- set-up ----
    void Init(int positionArg, int slotArg, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void ActiveSet(int value) { active = value; }
    void ControlSet(int computer, int controllerArg);
    void RosterPlayerSet();

    // ---- queries ----
    Vec3 PosGet() const;
    int RunnerBool() const;
    float ThrowSpeedGet() const { return throwSpeed; }
    int RatingGet(int id) const;
    int ThrowArmBool() const;
    float SpeedGet() const;
    float TimeToBase(int base);
    float BaseMarginGet(int base);
    float BodySpeedGet() const;
    int PathsCrossBool(const CHuman* other) const;
    int MoveFreeBool() const;
    void SlotStateSet(int code);
    int SlotStateGet() const;
    float DistanceToSpotUpdate();
    float PaceGet() const;

    // ---- movement requests ----
    int MoveTo(const Vec3* target, float heading, float pace, float tol1, float tol2);
    int MoveToPoint(const Vec3* target, int walk);
    int MoveToBase(int base, int noHeading);
    int SpotReturn();
    int SpotReturnAfter(float delay);
    int SpotReturnHiddenAfter(float delay);
    int DugoutReturn();
    int MoveToPointAfter(const Vec3* target, float delay);
    int MoveToAfter(const Vec3* target, float delay, float heading);
    int MoveToPointPacedAfter(const Vec3* target, float delay, float multiplier);
    int MoveToBaseAfter(int base, float delay);
    int PendingMoveUpdate();
    int PendingBaseMoveUpdate();
    void SlowMoveSet();
    void StopNow();
    void SpotPlace();
    void DugoutPlace();

    // ---- ball and bursts ----
    void BallTake();
    void SpeedBurst(int kind, float extraMph, float duration);
    float SpeedBurstUpdate();
    float ThrowSpeedScale(float* speed, float distance) const;
    float ThrowSpeedScaleFixed(float* speed, float distance) const;

    // The person's default spot and facing (radians) on the field of the team's side.
    const Vec3* SpotGet() const;
    float SpotFacingGet() const;

    // ---- fields ----
    CScorer* scorer = nullptr;
    CTeam* team = nullptr;
    CTeam* opponent = nullptr;
    CBPlayer* slot = nullptr;
    CPlayerMotion* body = nullptr;
    int computerControlled = 0;
    int moveState = 0;
    int position = 0;
    int slotArgument = 0;  // the slot's player id as given at Init; the roster is asked instead
    Vec3 dugoutPoint{};
    const Vec3* pendingTarget = nullptr;
    float pendingDelay = 0.0f;
    float pendingHeading = kNoHeading;
    float moveTolerance1 = 0.0001f, moveTolerance2 = 0.0001f;  // the move request's two tolerances; fixed
    float referenceSpeed = 0.0f;
    float referenceSpeedScale = 0.9f;  // 0.9: a word of the person record nothing reads
    BallObject* ballObject = nullptr;  // the match's ball model; kept, read by nothing
    CBallManager* ballManager = nullptr;
    int active = 0;
    int returningHome = 0;
    CTeam* teamAgain = nullptr;
    int controller = 0;
    Vec3 lastPosition{};
    float pathsCrossRadiusSq = 5.0f;  // fixed
    float spare3 = 3.0f;  // 3.0: a word of the person record nothing reads
    int rosterPlayer = -1;
    int hideWhileWaiting = 0;
    float throwSpeed = 0.0f;
    int burstActive = 0;
    float burstTime = 0.0f;
    float burstCooldown = 0.0f;
    float throwFalloff = 0.0f;
    int controlledCopy = 0;
    float distanceToSpot = 0.0f;
    int paceScaled = 0;
    float paceMultiplier = 1.0f;
    int fielderFlag = 0;  // cleared by most requests; nothing decides on it
    int pendingBase = 0;
    int atSpotWide = 0;

private:
    int MoveToPaced(const Vec3* target, float delay, float heading, int paced, float multiplier);
    int MovePend(const Vec3* target, float delay, float heading);
    // The delayed target is kept here so that callers may pass temporaries.
    Vec3 pendingPoint{};
};

// The common base of the computer-decision classes.
class CHumanAI : public CHuman {
public:
    ~CHumanAI() override {}
};

// Gives a fielder-role body its arrival heading; 1 when the body should turn on the spot.
int FielderFacingSet(CPlayerMotion* body, float heading);

// Wraps an angle into [-pi, pi] by steps of 2 pi.
float HeadingWrap(float a);
