// A team's coach. While its team fields it decides, as soon as a batted ball's flight is
// known, who goes for the ball (the primary), who trails him, which outfielder backs him
// up, whether the catch is made on the fly, what the batting team's runners do at once
// and whether the infield fly rule applies; then it watches the play, plans the
// primary's chase again twice a second and hands the ball to another fielder when the
// primary falls behind. It also keeps the cover table (who covers first, second, third
// and home) and hands out relays and cut-offs (coach_covers.cpp).
//
// The decisions rest on a race: the ball's recorded path is stepped in thirtieths of a
// second and every eligible fielder's reach (a disc around his starting point that grows
// at his running speed after a reaction delay) is compared with the ball's ground
// position at that moment.
//
// Fielders are line-up indices 0-8: 0 pitcher, 1 catcher, 2 first base, 3 second base,
// 4 third base, 5 shortstop, 6 left field, 7 centre field, 8 right field. Everything
// outside the coach is reached through its CoachWorld.
#pragma once

#include "core/vector_math.h"
#include "sim/coach_world.h"

class CTeam;
class CBallManager;
class CScorer;


// Event 37: the batted ball's landing announced (8 words).
struct CoachLandingEvent {
    int foul;
    int homeRun;
    float x, y, z;
    int assigned;
    int flyCatchPending;
    float apexHeight;  // event payload words: the listeners read them through their own copy of the record
};
static_assert(sizeof(CoachLandingEvent) == 32);

// Event 65: the primary fielder changed.
struct CoachPrimaryEvent {
    int oldFielder;
    int newFielder;
    float oldChaseDistance;  // event payload words, read by the listeners
    float newChaseDistance;
};
static_assert(sizeof(CoachPrimaryEvent) == 16);

// How a fielder can get the ball.
enum CoachKind : int {
    KIND_NONE = 0,
    KIND_BOUNCE = 2,  // after its first bounce
    KIND_FLY = 4,     // on the fly
};

class CCoach {
public:
    static constexpr int kFielders = 9;
    static constexpr int kSlots = 10;  // per-index arrays also hold the 10th line-up slot
    static constexpr float kNoTime = 500.0f;
    static constexpr float kNoMargin = -500.0f;

    CCoach() = default;
    virtual ~CCoach() {}
    // The compatibility names below refer into the object itself.
    CCoach(const CCoach&) = delete;
    CCoach& operator=(const CCoach&) = delete;

    // ---- life cycle ----
    void Init(int battingArg, CTeam* teamArg);
    void Reset();
    void SideChange();
    void Update();
    // Tests and the match set the world the coach reaches everything through.
    void WorldSet(CoachWorld* worldArg) { world = worldArg; }
    CoachWorld* WorldGet() const { return world; }

    // ---- who fields the ball ----
    void WatchHit();
    int AssignFielders();
    void StartChase();
    void OutfieldBackup();
    void MoveToIntercept(int u);
    void TrackPlay();
    void ChaseUpdate();
    void RecheckFielder(int u);
    int CanOtherReach(int u);
    int NewPrimary(int nearestOnly);
    float ReactionDelayGet(int u);

    // ---- questions and orders ----
    float ReassignRequest();
    int RelayManGet() const { return relayMan; }
    int FoulFlyBool();
    int FlyCatchPendingBool();
    void FlagsClear();
    // Meant for the director, which does not ask it.
    Vec3 PrimaryPosGet();
    void RunnersRun();
    void RunnersHold();
    void RunnersForcedRun(int arg);
    void RunnersSend();

    // ---- covers, relays, cut-offs (coach_covers.cpp) ----
    void CoversDefault();
    void CoversAssign(int x);
    void CoverBase(int f, int base);
    int CoverTake(int f, int base);
    void CoverClear(int f);
    int CoverBool(int f) const;
    int SecondBaseCoverGet();
    void ZoneSet();
    int PlayBaseGet();
    void InfieldDuty(int f);
    void DutyRelease(int f);
    void RelaySend(int f, int base);
    void CutoffSend(int f);
    void RelayStateClear();
    void CoverIdle();

    // ---- fields ----
    int batting = 0;
    int state = 0;  // 0 idle (batting), 1 waiting for a batted ball, 2 play in progress
    int kind[kSlots] = {};
    float time[kSlots] = {};
    float margin[kSlots] = {};
    Vec3 point[kSlots] = {};
    int turned[kSlots] = {};
    int eligible[kSlots] = {};  // 1 in the race, 0 not, 2 dropped during it
    int busy[kSlots] = {};
    int catchOnFly = 0;
    int assigned = -1;
    int reassignRequest = 0;
    float reassignTimer = 0.0f;
    int backupOutfielder = -1;  // the outfielder sent behind the primary; kept for the play, read by nothing
    int primary = -1;
    int trailer1 = -1;
    int trailer2 = -1;
    int firstPrimary = -1;
    int infieldFly = 0;
    int zone = 0;
    int armed = 0;
    int eventPending = 0;
    int eventCountdown = 0;
    float reach[kSlots] = {};
    float maxSpeed[kSlots] = {};
    float speed[kSlots] = {};
    int running[kSlots] = {};
    float step[kSlots] = {};
    Vec3 cutoffPoint[kSlots] = {};
    int relayMan = -1;
    int relayLineMan = -1;
    int relayAssigned = 0;
    float chaseDistance[kSlots] = {};
    CTeam* team = nullptr;
    CTeam* opponents = nullptr;
    CBallManager* ballManager = nullptr;
    int teamIndex = 0;  // its team's number 0 or 1, the bodies' team number; kept, read by nothing
    float landingTime = 0.1f;
    Vec3 landingPoint = {};
    float homeRunTime = kNoTime;
    float groundRuleTime = kNoTime;
    float foulTime = kNoTime;
    float replanTimer = 0.0f;
    float recordedUntil = -1.0f;
    CScorer* scorer = nullptr;
    int foulFly = 0;
    int firstDuty = 0;
    float takeoverRate = 64.0f;  // feet of margin a second an infielder must gain to take a catch over; fixed
    float turnBonus = 6.0f;  // feet; fixed
    int hurryPrimary = 1;  // 1: an infield primary short of time is hurried; nothing turns it off
    int cover[5] = {-1, -1, -1, -1, -1};  // index 1-4: first, second, third, home
    int dutiesOpen = 0;
    int relayDone = 0;

    // Working words of the race and the re-check.
    Vec3 startPos[kSlots] = {};
    CoachPrimaryEvent lastPrimaryEvent = {};

private:
    void ReachStart(int u, const Vec3& from);
    void ReachStep(int u);
    void Record(int u, int k, float g, float e, const Vec3& p, int turnedArg);
    int TurnedBool(int u, const Vec3& ground) const;
    void PostPrimaryEvent(int oldFielder, int newFielder);
    void Post37(const Vec3& pos);
    void RelayByPlayBase(int f, int b);

    CoachWorld* world = nullptr;
};
