// A scripted match for the coach's tests: the ball's path is a function of path time,
// the fielders stand on fixed spots, and every order the coach gives is logged.
#pragma once

#include <gtest/gtest.h>
#include "core/game_events.h"

#include <cmath>
#include <functional>
#include <vector>

#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "sim/coach.h"
#include "sim/coach_world.h"

// Answers a coach under test from plain public fields and turns his orders into log entries,
// counters or field writes. A test sets the fields and the path function, runs the coach, then
// reads the logs back. Nothing feeds an order back into the scene: a logged move leaves pos alone,
// and path time stands still until the test changes it. The fixture joins two coaches, each with
// its own world, and records two bus events. Lengths are in feet; home and first base, each
// 63.6396 from the origin, are 90 apart.
constexpr float kHomeZ = 63.6396f;

// Default spots of the nine fielders.
inline Vec3 DefaultSpot(int u) {
    // u must be 0 to 8; the index is not checked. The pitcher's z of 3.1 puts him 63.64 - 3.1 =
    // 60.54 ft from home, and the catcher's 68 about 4.4 ft behind it.
    static const Vec3 spots[9] = {
        {0.0f, 0.0f, 3.1f},       // pitcher
        {0.0f, 0.0f, 68.0f},      // catcher
        {62.0f, 0.0f, -18.0f},    // first base
        {32.0f, 0.0f, -62.0f},    // second base
        {-62.0f, 0.0f, -18.0f},   // third base
        {-34.0f, 0.0f, -64.0f},   // shortstop
        {-170.0f, 0.0f, -160.0f}, // left field
        {0.0f, 0.0f, -250.0f},    // centre field
        {170.0f, 0.0f, -160.0f},  // right field
    };
    return spots[u];
}

// Base target points 1-4 (home 4, also 0).
inline Vec3 BaseTarget(int base) {
    switch (base) {
        case 1: return Vec3{63.6396f, 0.0f, 0.0f};
        case 2: return Vec3{0.0f, 0.0f, -63.6396f};
        case 3: return Vec3{-63.6396f, 0.0f, 0.0f};
        default: return Vec3{0.0f, 0.0f, kHomeZ};
    }
}

// p is filled for each kind, with the base's point for 3 and 4 and the fielder's spot for 5, so
// destinations can be compared without looking at the kind. Delays and the walk argument are
// dropped, so a test cannot check them here.
struct Move {
    int u;
    int what;  // 0 point, 1 point after, 2 paced, 3 base, 4 base after, 5 spot
    Vec3 p;
    int base;
    float pace;
};

class ScriptedCoachWorld : public CoachWorldDefault {
public:
    // ---- ball ----
    std::function<Vec3(float)> path = [](float) { return Vec3{0.0f, 0.0f, kHomeZ}; };
    uint32_t flags = STATE_IN_HIT | STATE_FAIR_BALL;
    uint32_t hitMarks = 0;
    float pathTime = 0.0f;
    float recorded = 29.7f;  // the whole flight is known
    // Not derived from path: for a fly ball with a hang of 4 seconds the test itself must set
    // ground to 4 and fill in the predicted points.
    CoachBallLandings landings{};
    Vec3 predictedGround{};
    Vec3 predictedStadium{};
    float apex = 0.0f;
    Vec3 ballPos{0.0f, 0.0f, kHomeZ};
    int holderIndex = -1;
    float leftPark = -1.0f;
    float frameTime = 1.0f / 60.0f;

    // ---- scorer ----
    int pitchArmed = 1;
    int playPhase = 0;
    int battedBallStarts = 0;
    int battedBall = 1;
    int playDecided = 0, halfInningEnded = 0, gameOver = 0, award = 0;
    int firstTouch = 0, throwPlay = 0, judging = 1, ballDown = 0, infieldFlyAny = 0;
    int infieldFlySets = 0;
    int outs = 0;
    int hitBatter = 0;
    int forced[10] = {};
    int retouchPending = 0;
    int retouch[10] = {};
    int startBase[10] = {};

    // ---- team ----
    int cpu = 1, cpuFielding = 1;
    float paceLimit = 1.0f;
    int holder = -1, handler = -1;
    int runToDefault = 0;
    int coverSide = -1;

    // ---- fielders ----
    int present[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    Vec3 pos[9];
    Vec3 spot[9];
    float maxSpeed[9];
    float bodySpeed[9] = {};
    int moveState[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    int controlled[9] = {};
    float padTimer[9] = {};
    int catcherAction = 0;
    int catcherToFielder = 0;
    std::vector<Move> moves;

    // ---- runners ----
    int runnerRole[10] = {};
    int batterRole[10] = {};
    std::vector<std::pair<int, int>> advances;  // slot, flag
    std::vector<int> holds;
    std::vector<int> holdClears;
    std::vector<std::pair<int, int>> runTos;    // slot, base

    // ---- opponents ----
    int oppOnIndex[8] = {};  // runners of the other team by base-path index
    CCoach* oppCoach = nullptr;

    ScriptedCoachWorld() {
        for (int u = 0; u < 9; ++u) {
            // pos and spot start equal but are separate: changing pos puts a fielder out of place
            // while FielderSpotReturn still logs his spot.
            pos[u] = spot[u] = DefaultSpot(u);
            maxSpeed[u] = u == 0 ? 14.5f : 16.0f;
        }
    }

    // Last move of a fielder, or null.
    const Move* LastMove(int u) const {
        // Searches from the newest entry back. The result points into moves, and a further order
        // may make the vector reallocate, so read it before the next coach update.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            if (it->u == u) return &*it;
        }
        return nullptr;
    }

    float FrameTimeGet() override { return frameTime; }
    uint32_t BallFlagsGet() override { return flags; }
    uint32_t BallHitMarksGet() override { return hitMarks; }
    float BallPathTimeGet() override { return pathTime; }
    Vec3 BallPathPosAt(float t) override { return path(t); }
    float BallRecordedUntilGet() override { return recorded; }
    CoachBallLandings BallLandingsGet() override { return landings; }
    Vec3 BallPredictedGroundGet() override { return predictedGround; }
    Vec3 BallPredictedStadiumGet() override { return predictedStadium; }
    float BallApexHeightGet() override { return apex; }
    Vec3 BallPosGet() override { return ballPos; }
    int BallHolderIndexGet() override { return holderIndex; }
    float BallLeftParkTimeGet() override { return leftPark; }

    int ScorerPitchArmedBool() override { return pitchArmed; }
    void ScorerPitchArmedClear() override { pitchArmed = 0; }
    void ScorerPlayPhaseSet(int phase) override { playPhase = phase; }
    void ScorerBattedBallStart() override { ++battedBallStarts; }
    int ScorerBattedBallBool() override { return battedBall; }
    int ScorerPlayDecidedBool() override { return playDecided; }
    int ScorerHalfInningEndedBool() override { return halfInningEnded; }
    int ScorerGameOverBool() override { return gameOver; }
    int ScorerAwardBool() override { return award; }
    int ScorerFirstTouchBool() override { return firstTouch; }
    int ScorerThrowPlayBool() override { return throwPlay; }
    int ScorerJudgingBool() override { return judging; }
    int ScorerBallDownBool() override { return ballDown; }
    int ScorerInfieldFlyAnyBool() override { return infieldFlyAny; }
    // Counts calls but leaves infieldFlyAny alone: a coach who asks afterwards still hears 0
    // unless the test raises that field.
    void ScorerInfieldFlySet() override { ++infieldFlySets; }
    int ScorerOutsGet() override { return outs; }
    int ScorerHitBatterBool() override { return hitBatter; }
    int ScorerRunnerForcedBool(int slot) override { return forced[slot]; }
    int ScorerRetouchPendingBool() override { return retouchPending; }
    int ScorerRetouchBool(int slot) override { return retouch[slot]; }
    int ScorerStartBaseGet(int slot) override { return startBase[slot]; }

    Vec3 BaseTargetGet(int base) override { return BaseTarget(base); }
    void CoverSideSet(int slot) override { coverSide = slot; }

    int CpuBool() override { return cpu; }
    int CpuFieldingBool() override { return cpuFielding; }
    float PaceLimitGet() override { return paceLimit; }
    int HolderSlotGet() override { return holder; }
    int BallHandlerSlotGet() override { return handler; }
    void RunToDefault() override { ++runToDefault; }

    int FielderPresentBool(int u) override { return present[u]; }
    Vec3 FielderPosGet(int u) override { return pos[u]; }
    float FielderMaxSpeedGet(int u) override { return maxSpeed[u]; }
    float FielderBodySpeedGet(int u) override { return bodySpeed[u]; }
    Vec3 FielderSpotGet(int u) override { return spot[u]; }
    int FielderMoveStateGet(int u) override { return moveState[u]; }
    void FielderStartDelaySet(int, float) override {}
    void FielderChaseSet(int) override {}
    void FielderMoveToPoint(int u, const Vec3& p, int) override { moves.push_back({u, 0, p, 0, 0.0f}); }
    void FielderMoveToPointAfter(int u, const Vec3& p, float) override { moves.push_back({u, 1, p, 0, 0.0f}); }
    void FielderMoveToPointPacedAfter(int u, const Vec3& p, float, float pace) override {
        moves.push_back({u, 2, p, 0, pace});
    }
    void FielderMoveToBase(int u, int base) override { moves.push_back({u, 3, BaseTarget(base), base, 0.0f}); }
    void FielderMoveToBaseAfter(int u, int base, float) override {
        moves.push_back({u, 4, BaseTarget(base), base, 0.0f});
    }
    void FielderSpotReturn(int u) override { moves.push_back({u, 5, spot[u], 0, 0.0f}); }
    void FielderControlSet(int u, float t) override {
        controlled[u] = 1;
        padTimer[u] = t;
    }
    void FielderControlClear(int u) override { controlled[u] = 0; }
    int FielderControlledBool(int u) override { return controlled[u]; }
    int CatcherActionGet() override { return catcherAction; }
    void CatcherToFielder() override { ++catcherToFielder; }

    int RunnerRoleBool(int slot) override { return runnerRole[slot]; }
    int BatterRoleBool(int slot) override { return batterRole[slot]; }
    void RunnerAdvance(int slot, int flag) override { advances.push_back({slot, flag}); }
    void RunnerHold(int slot) override { holds.push_back(slot); }
    void RunnerHoldFlagClear(int slot) override { holdClears.push_back(slot); }
    void RunnerRunTo(int slot, int base, int) override { runTos.push_back({slot, base}); }

    int OpponentsBasePathBool(int a, int b) override {
        // A b of 0 asks about the single index a. With a runner on index 2, (1, 3) gives 1, while
        // (3, 0) looks at index 3 alone and gives 0. Indices outside 0-7 count as empty.
        if (b == 0) b = a;
        for (int i = a; i <= b; ++i) {
            if (i >= 0 && i < 8 && oppOnIndex[i]) return 1;
        }
        return 0;
    }
    CCoach* OpponentsCoachGet() override { return oppCoach; }
};

// A fly ball from home plate (3 ft up) landing at `land` after `hang` seconds; it stops
// where it lands.
inline std::function<Vec3(float)> FlyPath(Vec3 land, float hang) {
    const Vec3 h = {0.0f, 3.0f, kHomeZ};
    // Solves 3 + vy * hang - 16.1 * hang^2 = 0 for the launch speed, 16.1 being half of gravity's
    // 32.2 ft/s^2. A hang of 4 s gives (257.6 - 3) / 4 = 63.65 ft/s, and at 2 s the ball is 3 +
    // 127.3 - 64.4 = 65.9 ft up. hang must be above 0; land.y is ignored.
    const float vy = (16.1f * hang * hang - 3.0f) / hang;
    return [=](float t) {
        const float s = t < hang ? t : hang;
        const float f = s / hang;
        float y = h.y + vy * s - 16.1f * s * s;
        if (t >= hang || y < 0.0f) y = 0.0f;
        return Vec3{h.x + (land.x - h.x) * f, y, h.z + (land.z - h.z) * f};
    };
}

// A ground ball from home plate along `degrees` (0 toward second base, positive toward
// third base) at v0 ft/s, slowing at `decel` ft/s^2 until it stops.
inline std::function<Vec3(float)> GroundPath(float degrees, float v0, float decel) {
    const float a = degrees * 0.017453292f;
    // Both signs are negative because second base lies on -z and third on -x. At 45 degrees the
    // ball heads straight for third.
    const float dx = -std::sin(a), dz = -std::cos(a);
    const float stop = v0 / decel;
    return [=](float t) {
        // Time is held at the stop, since the formula would otherwise roll the ball back. With v0
        // 100 and decel 20 it stops after 5 s at 250 ft; at 6 s the bare formula would give 240.
        const float s = t < stop ? t : stop;
        const float d = v0 * s - 0.5f * decel * s * s;
        return Vec3{dx * d, 0.0f, kHomeZ + dz * d};
    };
}

// Events 37 and 65 as the bus delivers them.
struct CoachEventLog {
    std::vector<CoachLandingEvent> landings;
    std::vector<CoachPrimaryEvent> primaries;

    // Static, so it can be passed as a plain function pointer; the log to fill travels as an
    // integer in user and must outlive the subscription. Payloads are copied, so entries stay
    // readable after the handler returns.
    static int Handler(int event, const void* payload, uint64_t user) {
        auto* log = reinterpret_cast<CoachEventLog*>(user);
        if (event == EVENT_LANDING_ANNOUNCED) {
            log->landings.push_back(*static_cast<const CoachLandingEvent*>(payload));
        } else if (event == EVENT_PRIMARY_FIELDER_CHANGED) {
            log->primaries.push_back(*static_cast<const CoachPrimaryEvent*>(payload));
        }
        return 0;
    }
};

// GoogleTest builds a new fixture for each test, so logs and coaches do not carry over. The worlds
// are declared before the coaches and so destroyed after them, which keeps the coaches' world
// pointers valid.
class CoachFixture : public ::testing::Test {
protected:
    ScriptedCoachWorld world;
    ScriptedCoachWorld theirWorld;
    CCoach coach;
    CCoach theirs;
    CoachEventLog events;

    void SetUp() override {
        // The event bus is static and outlives the fixture, while the subscriptions carry the
        // address of events. Hence Init here before subscribing, and again in TearDown before
        // events is destroyed.
        EventMan::Init();
        EventMan::Subscribe(EVENT_LANDING_ANNOUNCED, &CoachEventLog::Handler, reinterpret_cast<uint64_t>(&events), 0);
        EventMan::Subscribe(EVENT_PRIMARY_FIELDER_CHANGED, &CoachEventLog::Handler,
                            reinterpret_cast<uint64_t>(&events), 0);
        coach.Init(0, nullptr);
        coach.WorldSet(&world);
        coach.CoversDefault();
        theirs.Init(1, nullptr);
        theirs.WorldSet(&theirWorld);
        // The link goes one way: theirWorld.oppCoach stays null, so a test in which theirs asks
        // for the opposing coach has to set it.
        world.oppCoach = &theirs;
    }

    void TearDown() override { EventMan::Init(); }

    // The batted ball: armed on one frame, the race on the next.
    int Hit() {
        // Set path, flags and landings before calling, because both updates run here with no
        // change to path time between them. A return of 0 means the coach is not in state 2
        // afterwards, so tests should check it.
        coach.Update();
        coach.Update();
        return coach.state == 2 ? 1 : 0;
    }
};
