// The fielder's task on the sample animation set with the real ball: catch planning
// against the ball's recorded path, the catch hint, the automatic catch at the glove's
// catch point, throws with their kinds and events, and the touch tag of a runner.
#include "motion/fielder_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "motion/field_ball.h"

#include "core/diamond.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/program.h"
#include "models/anim_skel.h"
#include "motion/action.h"
#include "motion/catch_plan.h"
#include "motion/motion_test_fixture.h"
#include "motion/runner_task.h"
#include "scene/camera.h"
#include "sim/ball_manager.h"

namespace {

using motiontest::EventLog;
using motiontest::kDt;

// The first two payload words of the events it listens to.
struct Words {
    static std::vector<std::pair<int32_t, int32_t>>& Log() {
        static std::vector<std::pair<int32_t, int32_t>> log;
        return log;
    }
    static int Handler(int, const void* payload, uint64_t) {
        const auto* p = static_cast<const int32_t*>(payload);
        Log().push_back({p[0], p[1]});
        return 0;
    }
    static void Listen(int event) {
        Log().clear();
        EventMan::Subscribe(event, &Handler, 0, 2);
    }
};

motion::CTaskFielder g_tasks[2];

class FielderTaskTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        for (motion::CTaskFielder& t : g_tasks) t.Init();
    }
    // A fielder character at the point facing the heading, started in the ready stance.
    motion::CTaskFielder* Fielder(int i, const Vec3& at, float heading, int slot = 6) {
        Kinematics* k = MakeCharacter(slot, 0);
        k->slot = slot;
        AnimSkel::SetHeading(&k->skel, heading, 1.0f);
        g_tasks[i].Start(k, &g_ballManager, &at, 0, 0);
        return &g_tasks[i];
    }
    void Step(std::initializer_list<motion::CTaskFielder*> tasks) {
        for (motion::CTaskFielder* t : tasks) t->Update(kDt);
        PlayerManager::Update(kDt);
        world.Update(kDt);
        g_ballManager.Update(kDt);
    }
};

// A fielder asked where he would take a throw before a receive row is picked (no
// animation to look in) predicts nothing instead of stopping the game.
TEST_F(FielderTaskTest, AReceivePredictionWithoutARowFindsNoTag) {
    motion::CTaskFielder* t = Fielder(0, Vec3{0.0f, 0.0f, -150.0f}, 0.0f);
    t->action.receiveRow = nullptr;
    TagPrediction p{};
    t->action.ReceivePointPredict(&p, 0);
    EXPECT_EQ(p.bodyPoint, -1);
    EXPECT_LT(p.tagTime, 0.0f);
}

constexpr float kPi = 3.14159265f;
const Vec3 kOutfield{0.0f, 0.0f, -150.0f};

// A line drive at the fielder's knees: 40 mph from 30 ft in front of him.
void LineDriveAt(const Vec3& f) { g_ballManager.DebugLaunch(Vec3{f.x, 4.5f, f.z + 30.0f}, 0.0f, 0.0f, 40.0f); }

TEST_F(FielderTaskTest, ThePlannerOnlyScansBallsThatComeWithinFortyFeet) {
    struct Case {
        Vec3 start;
        float horizontal, mph;
        bool scans;
        const char* what;
    } cases[] = {
        {{0.0f, 4.5f, -120.0f}, 0.0f, 40.0f, true, "coming at him from 30 ft"},
        {{100.0f, 4.5f, -120.0f}, -kPi / 2, 40.0f, false, "far away and moving away"},
        {{60.0f, 6.0f, -150.0f}, kPi / 2, 100.0f, true, "far at both ends but crossing in front of him"},
        {{60.0f, 6.0f, -200.0f}, kPi / 2, 100.0f, false, "crossing 50 ft in front of him"},
    };
    for (const Case& c : cases) {
        motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
        Step({});
        g_ballManager.DebugLaunch(c.start, c.horizontal, 0.0f, c.mph);
        Step({});
        FielderCatchRow* rows = FielderCatchTableRows();
        for (int i = 0; i < kFielderCatchRows; ++i) rows[i].tagTime = -7.0f;
        const int got = FielderCatchPlan(t->action.skeleton, &g_ballManager, 1, 1);
        bool scanned = false;
        for (int i = 0; i < kFielderCatchRows; ++i) scanned = scanned || rows[i].tagTime != -7.0f;
        EXPECT_EQ(scanned, c.scans) << c.what;
        if (!c.scans) {
            EXPECT_EQ(got, 0) << c.what;
            EXPECT_EQ(g_catchCandidates.count, 0) << c.what;
        }
    }
    // The line drive has exactly one best row: a standing catch of group 0.
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    Step({});
    LineDriveAt(kOutfield);
    Step({});
    ASSERT_EQ(FielderCatchPlan(t->action.skeleton, &g_ballManager, 1, 1), 1);
    EXPECT_EQ(g_catchCandidates.count, 1);
    EXPECT_EQ(g_catchCandidates.c[0].row->group, 0);
    EXPECT_EQ(g_catchCandidates.c[0].run, 1);
    EXPECT_LT(g_catchCandidates.c[0].catchTime, 1.5f);
}

// More feasible rows than the list has records: the list fills its 30 records and stops.
TEST_F(FielderTaskTest, TheCandidateListStopsAtItsThirtyRecords) {
    FielderCatchRow* rows = FielderCatchTableRows();
    std::vector<FielderCatchRow> saved(rows, rows + kFielderCatchRows);
    for (int i = 0; i < kFielderCatchRows; ++i) {
        FielderCatchRow& r = rows[i];
        r.animation = 173;
        r.priority = 1;
        r.group = 0;
        r.band = r.direction = 5;
        r.location = r.ballSpeed = r.fielderSpeed = 0;
        r.reach = 3.0f;
    }
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    Step({});
    LineDriveAt(kOutfield);
    Step({});
    const int got = FielderCatchPlan(t->action.skeleton, &g_ballManager, 1, 1);
    std::copy(saved.begin(), saved.end(), rows);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(g_catchCandidates.count, CatchCandidateList::kMax);  // all equal: every kept one survives
}

TEST_F(FielderTaskTest, AFielderInReachCatchesAtTheGlovesCatchPointAtTheTagTime) {
    EventLog::Listen({EVENT_FIELD_START, EVENT_CATCH});
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    Kinematics* k = t->action.skeleton;
    Step({t});
    LineDriveAt(kOutfield);
    float fieldStarted = -1.0f, caught = -1.0f, catchTime = -1.0f;
    Vec3 glove{}, ballAtCatch{};
    for (int f = 1; f < 120 && caught < 0.0f; ++f) {
        Step({t});
        if (fieldStarted < 0.0f && t->action.state == 1) {
            fieldStarted = f * kDt;
            catchTime = t->action.catchTime;
            glove = t->action.catchPoint;
        }
        if (g_ballManager.holder == k) {
            caught = f * kDt;
            ballAtCatch = g_ballManager.lastPosition;
        }
    }
    ASSERT_GE(fieldStarted, 0.0f);
    ASSERT_GE(caught, 0.0f);
    EXPECT_NEAR(caught - fieldStarted, catchTime, 1.5f * kDt);
    EXPECT_LT(std::sqrt(VecDistSq(&ballAtCatch, &glove)), 1.5f);
    EXPECT_GT(g_ballManager.catchHint + catchTime, 0.0f);
    EXPECT_EQ(EventLog::Numbers(), (std::vector<int>{EVENT_FIELD_START, EVENT_CATCH}));
}

// A fielder whose ball is taken out of his hand by someone else (between plays the game
// flow hands it to the pitcher) is ready again and catches the next ball hit at him.
TEST_F(FielderTaskTest, AFielderWhoseBallIsTakenFromHimCatchesTheNextOne) {
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    Kinematics* k = t->action.skeleton;
    Kinematics* pitcher = MakeCharacter(0, 0);
    pitcher->slot = 0;
    Step({t});
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        LineDriveAt(kOutfield);
        bool caught = false;
        for (int f = 0; f < 240 && !caught; ++f) {
            Step({t});
            caught = g_ballManager.holder == k;
        }
        ASSERT_TRUE(caught);
        for (int f = 0; f < 60; ++f) Step({t});  // he stands with the ball
        g_ballManager.flags = 0;
        g_ballManager.BallCatch(pitcher, 0, 0);  // taken from him without a throw
        for (int f = 0; f < 60; ++f) Step({t});
        EXPECT_NE(g_ballManager.holder, k);
        g_ballManager.holder = nullptr;
        g_ballManager.flags = 0;
    }
}

TEST_F(FielderTaskTest, TheCatchHintKeepsASecondFielderOffTheBall) {
    for (const bool hintCleared : {false, true}) {
        motion::CTaskFielder* a = Fielder(0, kOutfield, 0.0f);
        motion::CTaskFielder* b = Fielder(1, kOutfield, 0.0f);  // where a stands: he could catch it too
        Step({a, b});
        LineDriveAt(kOutfield);
        bool bCommitted = false;
        for (int f = 0; f < 30; ++f) {
            a->Update(kDt);
            if (hintCleared) g_ballManager.catchHint = 0.0f;
            b->Update(kDt);
            bCommitted = bCommitted || b->action.state == 1 || b->action.state == 27;
            Step({});
        }
        EXPECT_NE(a->action.state, 5);
        EXPECT_EQ(bCommitted, hintCleared);
        g_ballManager.catchHint = 0.0f;
    }
}

class FielderThrowTest : public FielderTaskTest {
protected:
    // A shortstop holding the ball, the first baseman on his base and a runner going to
    // first from `runnerDistance` feet away.
    void Arrange(float runnerDistance) {
        const Vec4* first = Field::BasePoint(1);
        firstBase = Vec3{first->x, 0.0f, first->z};
        thrower = Fielder(0, Vec3{-20.0f, 0.0f, -40.0f}, 1.0f, 5);
        receiver = Fielder(1, firstBase, -2.0f, 2);
        Kinematics* rk = MakeCharacter(0, 1);
        runner.Init();
        runner.Start(rk, &firstBase, nullptr);
        SkeletonPlaceAt(rk, Vec3{firstBase.x - runnerDistance * 0.7071f, 0.0f, firstBase.z + runnerDistance * 0.7071f});
        thrower->receiver = receiver;
        thrower->runner = &runner;
        thrower->throwAtRunner = 1;
        for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) thrower->commandCodes[i] = kCodes[i];
        thrower->command = &word;
        g_ballManager.BallCatch(thrower->action.skeleton, 0, 0);
        for (int f = 0; f < 10; ++f) Step({});
    }
    // Throws once and returns the kind posted with event 58 (-1 none); the thrower is then
    // put back in his ready stance with the ball in his glove.
    int ThrowKind() {
        Words::Log().clear();
        thrower->runner = &runner;  // the role links him every frame; the task drops a settled one
        word = 401;
        thrower->Update(kDt);
        word = 0;
        const auto& e = Words::Log();
        const int kind = e.empty() ? -1 : e.back().second;
        thrower->action.ReadyStart(&motion::CTaskFielder::DoneCallback, thrower, 2);
        return kind;
    }
    static constexpr int32_t kCodes[16] = {400, 401, 402, 403, 411, 404, 405, 406, 407, 408, 409, 410, 412, 413, 414, 415};
    Vec3 firstBase{};
    motion::CTaskFielder* thrower = nullptr;
    motion::CTaskFielder* receiver = nullptr;
    motion::CTaskRunner runner;
    int32_t word = 0;
};

TEST_F(FielderThrowTest, ThrowsToRetireANearRunnerAlternateKindsSixAndSeven) {
    struct Case {
        float runnerDistance;
        std::vector<int> kinds;
    } cases[] = {{20.0f, {7, 6, 7}}, {35.0f, {6, 6}}};
    Words::Listen(EVENT_THROW_START);
    for (const Case& c : cases) {
        motion::FielderThrowToggle = 0;
        Arrange(c.runnerDistance);
        std::vector<int> kinds;
        for (size_t i = 0; i < c.kinds.size(); ++i) kinds.push_back(ThrowKind());
        EXPECT_EQ(kinds, c.kinds) << c.runnerDistance;
        EXPECT_EQ(Words::Log().back().first, 5);  // the thrower's slot
    }
    // Farther than 40 ft the runner is not to be retired: an ordinary throw.
    Arrange(60.0f);
    const int kind = ThrowKind();
    EXPECT_NE(kind, -1);
    EXPECT_NE(kind, 6);
    EXPECT_NE(kind, 7);
}

TEST_F(FielderThrowTest, ATouchTagOfARunnerComingHomePostsEventFortyTwo) {
    const Vec4* home = Field::BasePoint(0);
    const Vec4* third = Field::BasePoint(3);
    const Vec3 plate{home->x, 0.0f, home->z};
    const Vec3 toThird = fieldball::Unit(Vec3{third->x - home->x, 0.0f, third->z - home->z});
    motion::CTaskFielder* catcher = Fielder(0, plate, std::atan2(toThird.x, toThird.z), 1);
    Kinematics* rk = MakeCharacter(4, 1);
    runner.Init();
    runner.Start(rk, &plate, nullptr);
    SkeletonPlaceAt(rk, fieldball::Add(plate, fieldball::Scale(toThird, 6.0f)));
    catcher->runner = &runner;
    for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) catcher->commandCodes[i] = kCodes[i];
    catcher->command = &word;
    g_ballManager.BallCatch(catcher->action.skeleton, 0, 0);
    Step({});
    catcher->action.TagStanceStart(&motion::CTaskFielder::DoneCallback, catcher);
    EventLog::Listen({EVENT_RUNNER_TAGGED});
    word = 408;  // taken at the end of the step; the tag follows in the next
    catcher->Update(kDt);
    word = 0;
    EXPECT_EQ(catcher->tagTouchRequest, 1);
    catcher->Update(kDt);
    ASSERT_EQ(EventLog::Entries().size(), 1u);
    EXPECT_EQ(EventLog::Entries()[0].word0, 4);  // the runner's slot
    EXPECT_EQ(runner.action.state, 12);
    EXPECT_EQ(catcher->action.state, 25);
    EXPECT_EQ(catcher->tagState, 0);
    EXPECT_EQ(catcher->tagTouchRequest, 0);
}

TEST_F(FielderTaskTest, OctantsAroundTheFielderAndTheirMirror) {
    motion::CTaskFielder* t = Fielder(0, Vec3{0.0f, 0.0f, 0.0f}, 0.0f);  // faces +z
    PlayerManager::Update(kDt);
    struct Case {
        Vec3 point;
        int plain, mirrored;
    } cases[] = {
        {{0.0f, 0.0f, 20.0f}, 0, 0},  {{-20.0f, 0.0f, 20.0f}, 7, 1}, {{-20.0f, 0.0f, 0.0f}, 6, 2},
        {{-20.0f, 0.0f, -20.0f}, 5, 3}, {{0.0f, 0.0f, -20.0f}, 4, 4}, {{0.01f, 0.0f, -20.0f}, 4, 4},
        {{20.0f, 0.0f, -20.0f}, 3, 5}, {{20.0f, 0.0f, 0.0f}, 2, 6},  {{20.0f, 0.0f, 20.0f}, 1, 7},
    };
    Kinematics* k = t->action.skeleton;
    for (const Case& c : cases) {
        SkelFlagSet(k, SKEL_MIRRORED, false);
        EXPECT_EQ(t->action.DirectionOctantGet(c.point), c.plain) << c.point.x << "," << c.point.z;
        SkelFlagSet(k, SKEL_MIRRORED, true);
        EXPECT_EQ(t->action.DirectionOctantGet(c.point), c.mirrored) << c.point.x << "," << c.point.z;
        EXPECT_EQ(t->action.octant, c.mirrored);
    }
}

TEST_F(FielderTaskTest, AGoalNearerThanArriveRadiusTurnsInPlaceInsteadOfRunning) {
    struct Case {
        Vec3 goal;
        float wanted;
        int running, state;
    } cases[] = {
        {{0.05f, 0.0f, -150.0f}, 0.0f, 0, 5},  // near, facing already: nothing
        {{0.05f, 0.0f, -150.0f}, 1.0f, 0, 19},  // near, facing away: a turn in place
        {{0.0f, 0.0f, -130.0f}, 0.0f, 1, 20},   // farther: a run
    };
    int32_t word = 0;
    for (const Case& c : cases) {
        motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
        for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) t->commandCodes[i] = i == 0 ? 400 : -1;
        t->command = &word;
        Vec3 goal = c.goal;
        t->action.goal = &goal;
        t->action.wantedHeading = c.wanted;
        Step({t});
        word = 400;
        t->Update(kDt);
        word = 0;
        EXPECT_EQ(t->running, c.running) << c.goal.z << " " << c.wanted;
        EXPECT_EQ(t->action.state, c.state) << c.goal.z << " " << c.wanted;
        t->action.goal = nullptr;
    }
}

// A run whose goal another player stands on: every frame the fielder steps onto the goal and
// is pushed back to the same distance from it, within three arrive radii. The run ends there;
// it once went on for ever and held the next pitch with it.
TEST_F(FielderTaskTest, ARunHeldAtTheSameDistanceNearItsGoalEnds) {
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    int32_t word = 0;
    for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) t->commandCodes[i] = i == 0 ? 400 : -1;
    t->command = &word;
    Vec3 goal{kOutfield.x, 0.0f, kOutfield.z + 20.0f};
    t->action.goal = &goal;
    Step({t});
    word = 400;
    t->Update(kDt);
    word = 0;
    ASSERT_EQ(t->running, 1);
    const Vec3 pushedBack{goal.x, 0.0f, goal.z - 0.145f};  // on his way in
    int frames = 0;
    while (t->running && frames < 120) {
        Step({t});
        SkeletonPlaceAt(t->action.skeleton, pushedBack);
        ++frames;
    }
    EXPECT_EQ(t->running, 0) << "still running after " << frames << " frames";
    EXPECT_LT(frames, 30);
    t->action.goal = nullptr;
}

// A goal a few feet behind the fielder, within the turn radius, with the run order standing
// every frame: he turns and glides onto it, instead of starting a run that is judged past its
// goal at once and starting it again every frame. Just after a throw (a bone pinned until
// the next animation has blended in) the turn started anew every frame never finished
// blending in, the pin held the body where it stood, the order never ended and the game
// stopped.
TEST_F(FielderTaskTest, AGoalBehindWithinTheTurnRadiusIsReachedWithoutRestartingTheRun) {
    struct Case {
        const char* what;
        int runFrames;  // frames of a run straight ahead before the goal moves behind him
        bool afterThrow;
    } cases[] = {
        {"standing", 0, false},
        {"just after a throw", 0, true},
        {"in the middle of a run", 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);  // facing +z
        Kinematics* k = t->action.skeleton;
        int32_t word = 0;
        for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) t->commandCodes[i] = i == 0 ? 400 : -1;
        t->command = &word;
        Vec3 goal{kOutfield.x, 0.0f, kOutfield.z + 100.0f};
        t->action.goal = &goal;
        t->action.wantedHeading = 0.0f;
        Step({t});
        word = 400;
        for (int i = 0; i < c.runFrames; ++i) Step({t});
        if (c.afterThrow) AnimSkel::SetAttachBone(&k->skel, 22, 0);
        const Vec3 at = k->skel.position;
        goal = Vec3{at.x + 0.5f, 0.0f, at.z - 2.4f};  // 2.45 ft away, behind him
        int runFrames = 0, freshTurns = 0, frames = 0;
        for (; frames < 180; ++frames) {
            Step({t});
            if (t->running) ++runFrames;
            if (t->action.state == 19 && t->action.elapsed < 1.5f * kDt) ++freshTurns;
            if (!t->running && fieldball::GroundDist(k->skel.position, goal) <= t->arriveRadius) break;
        }
        word = 0;
        EXPECT_LE(fieldball::GroundDist(k->skel.position, goal), t->arriveRadius) << "after " << frames << " frames";
        EXPECT_EQ(runFrames, 0);
        EXPECT_LE(freshTurns, 3) << "of " << frames << " frames";
        t->action.goal = nullptr;
    }
}

TEST_F(FielderTaskTest, ThePadSteersOnlyWithADirection) {
    struct Case {
        uint16_t buttons;
        float angle, deflection;
        bool steers;
        const char* what;
    } cases[] = {
        {0x0000, 1.0f, 0.2f, false, "a small deflection and no bit"},
        {0x2000, 0.0f, 0.1f, true, "a direction bit: full strength whatever the stick"},
        {0x0000, -kPi / 2, 0.8f, true, "the stick"},
    };
    for (const Case& c : cases) {
        motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
        Step({t});
        Kinematics* k = t->action.skeleton;
        const float before = k->skel.heading;
        t->PadDirectionUpdate(c.buttons, c.angle, c.deflection);
        EXPECT_EQ(t->action.state == 21, c.steers) << c.what;
        if (c.steers) {
            // Turned toward pi - angle (or -(angle + pi)) by at most 3 pi per second; the camera
            // heading is 0, so up on the pad runs toward centre field.
            const float want = c.angle >= 0.0f ? kPi - c.angle : -(c.angle + kPi);
            const float moved = fieldball::Wrap(k->skel.heading - before);
            EXPECT_NEAR(std::fabs(moved), std::min(std::fabs(fieldball::Wrap(want - before)), 9.424778f * kDt), 1e-3f)
                << c.what;
            EXPECT_GT(k->skel.blendWeight, 0.0f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(k->skel.heading, before) << c.what;
        }
    }
}

// The pad's directions are turned by the main camera's heading (atan2 of -at.x, -at.z):
// seen from behind home plate the heading is 0, from the first-base side a quarter turn.
TEST_F(FielderTaskTest, ThePadsDirectionsTurnWithTheMainCamera) {
    struct Case {
        Vec3 at;
        float heading;
    } cases[] = {{{0.0f, 0.0f, -1.0f}, 0.0f}, {{-1.0f, 0.0f, 0.0f}, kPi / 2}, {{1.0f, -0.3f, 0.0f}, -kPi / 2},
                 {{0.0f, 0.0f, 1.0f}, kPi}};
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    const Vec3 saved = g_mainCamera.at;
    for (const Case& c : cases) {
        g_mainCamera.at = c.at;
        EXPECT_NEAR(std::fabs(fieldball::Wrap(g_mainCamera.GetHeading() - c.heading)), 0.0f, 1e-5f) << c.heading;
        for (float angle : {0.5f, -2.0f}) {
            float seen = 0.0f, behindHome = 0.0f;
            t->PadHeading(0x0000, angle, 1.0f, &seen);
            g_mainCamera.at = Vec3{0.0f, 0.0f, -1.0f};
            t->PadHeading(0x0000, angle, 1.0f, &behindHome);
            g_mainCamera.at = c.at;
            EXPECT_NEAR(std::fabs(fieldball::Wrap(seen - behindHome - c.heading)), 0.0f, 1e-4f) << c.heading << " " << angle;
        }
    }
    g_mainCamera.at = saved;
}

TEST_F(FielderThrowTest, AThrowIsReleasedAtItsReleaseTagAndTheReceiverCatchesIt) {
    Arrange(60.0f);  // an ordinary throw to first
    thrower->throwAtRunner = 0;
    thrower->runner = nullptr;
    Kinematics* tk = thrower->action.skeleton;
    Kinematics* rk = receiver->action.skeleton;
    g_ballManager.ThrowSetup(g_ballManager.BallPosition(), firstBase, rk, 17, 80.0f, 1.0f);
    Words::Listen(EVENT_CATCH);
    word = 401;
    Step({thrower, receiver});
    word = 0;
    ASSERT_EQ(thrower->action.state, 3);
    const float release = thrower->action.releaseTime;
    bool released = false;
    float playAtRelease = -1.0f;
    for (int f = 0; f < 60 * 4 && g_ballManager.holder != rk; ++f) {
        const bool held = g_ballManager.holder == tk;
        Step({thrower, receiver});
        if (held && g_ballManager.holder != tk && !released) {
            released = true;
            playAtRelease = AnimSkel::GetAnimTime(&tk->skel);
        }
    }
    ASSERT_TRUE(released);
    EXPECT_NEAR(playAtRelease, release, 2.0f * kDt);
    EXPECT_EQ(g_ballManager.holder, rk);  // the first baseman holds it
    ASSERT_FALSE(Words::Log().empty());
    EXPECT_EQ(Words::Log().back().first, 2);  // event 60 from the first baseman's slot
}

// A throw to a receiver who has no receive prepared is planned onto his path at the
// release. In the match it ends at the planned point (arrival within a foot) when he stands
// or the throw is short; a long throw to a receiver on the move has no such end and flies
// on past it. In the contest no throw has that end, a short toss to a standing receiver
// neither. Either way the receiver takes it.
TEST_F(FielderThrowTest, ALongThrowToAMovingReceiverHasNoArrivalRadius) {
    struct Case {
        const char* what;
        int program;
        float gap;    // feet from the thrower to the receiver
        float speed;  // the receiver's root speed, feet per second
        float radius;
    };
    const Case cases[] = {
        {"long throw, receiver standing", kProgramMatch, 90.0f, 0.0f, 1.0f},
        {"long throw, receiver moving", kProgramMatch, 90.0f, 6.0f, -1.0f},
        {"short throw, receiver moving", kProgramMatch, 15.0f, 6.0f, 1.0f},
        {"contest: short throw, receiver standing", kProgramContest, 15.0f, 0.0f, -1.0f},
        {"contest: long throw, receiver standing", kProgramContest, 90.0f, 0.0f, -1.0f},
        {"contest: long throw, receiver moving", kProgramContest, 90.0f, 6.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramScope scope(c.program);
        for (motion::CTaskFielder& t : g_tasks) t.Init();
        g_ballManager.Init();
        g_ballManager.Setup(&ball);
        const Vec3 from{-c.gap * 0.5f, 0.0f, 60.0f};
        const Vec3 to{c.gap * 0.5f, 0.0f, 60.0f};
        thrower = Fielder(0, from, 1.5707964f, 5);
        receiver = Fielder(1, to, -1.5707964f, 3);
        thrower->receiver = receiver;
        for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) thrower->commandCodes[i] = kCodes[i];
        thrower->command = &word;
        Kinematics* rk = receiver->action.skeleton;
        g_ballManager.BallCatch(thrower->action.skeleton, 0, 0);
        for (int f = 0; f < 10; ++f) Step({thrower, receiver});
        g_ballManager.ThrowSetup(g_ballManager.BallPosition(), to, rk, 17, 80.0f, 0.5f);
        word = 401;
        Step({thrower, receiver});
        word = 0;
        ASSERT_EQ(thrower->action.state, 3);
        for (int f = 0; f < 60 * 4 && g_ballManager.holder == thrower->action.skeleton; ++f) {
            rk->skel.rootVelocity = Vec3{0.0f, 0.0f, c.speed};
            rk->skel.playRate = rk->skel.runPlayRate = 1.0f;
            Step({thrower});
        }
        ASSERT_NE(g_ballManager.holder, thrower->action.skeleton);
        EXPECT_FLOAT_EQ(g_ballManager.arrivalRadius, c.radius);
        for (int f = 0; f < 60 * 4 && g_ballManager.holder != rk; ++f) Step({thrower, receiver});
        EXPECT_EQ(g_ballManager.holder, rk);
    }
}

// The team can raise a receive for the fielder a throw is coming to without the throw's
// receive being prepared, so no receive row was picked. He used to stay in a receive with
// nothing to play after the catch, refusing every move, and a play waiting for him to carry
// the ball to a base waited for good.
TEST_F(FielderThrowTest, AReceiveRaisedWithoutAPreparedRowEndsOnceTheBallIsHeld) {
    Arrange(60.0f);
    thrower->throwAtRunner = 0;
    thrower->runner = nullptr;
    Kinematics* rk = receiver->action.skeleton;
    ASSERT_EQ(receiver->action.receiveRow, nullptr);
    receiver->receive = 1;
    receiver->receiveLead = 1.0f;  // left from an earlier receive: this one starts at the release
    g_ballManager.ThrowSetup(g_ballManager.BallPosition(), firstBase, rk, 17, 80.0f, 1.0f);
    word = 401;
    Step({thrower, receiver});
    word = 0;
    bool received = false;
    int heldFrames = 0;
    for (int f = 0; f < 60 * 6 && heldFrames < 60 * 2; ++f) {
        Step({thrower, receiver});
        received = received || receiver->action.state == 2;
        if (g_ballManager.holder == rk) ++heldFrames;
    }
    EXPECT_TRUE(received);
    ASSERT_EQ(g_ballManager.holder, rk);
    EXPECT_EQ(receiver->action.state, 5);  // ready, free to run with the ball
}

// The words the match rules read off the task and its skeleton: the arrival word in the step
// in which a run has come to its end, the speed word of a body whose animation
// plays, the hold word while a throw waits, and the catch word through a catch that is
// to be made but not through one made to miss.
TEST_F(FielderTaskTest, TheTaskWritesTheWordsTheRulesRead) {
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    AnimSkel& s = t->action.skeleton->skel;
    int32_t word = 0;
    for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) t->commandCodes[i] = i == 0 ? 400 : -1;
    t->command = &word;
    Vec3 goal{kOutfield.x, 0.0f, kOutfield.z + 20.0f};
    t->action.goal = &goal;
    Step({t});
    EXPECT_EQ(s.arrived, 0);  // he has not run yet
    EXPECT_GT(t->speedWord, 0.1f);
    EXPECT_EQ(t->holdWord, 0);
    for (int leg = 0; leg < 2; ++leg) {
        word = 400;
        Step({t});
        word = 0;
        ASSERT_EQ(t->running, 1) << leg;
        EXPECT_EQ(s.arrived, 0) << leg;
        for (int f = 0; f < 240 && t->running; ++f) Step({t});
        ASSERT_EQ(t->running, 0) << leg;
        EXPECT_EQ(s.arrived, 1) << leg;
        Step({t});
        EXPECT_EQ(s.arrived, 0) << leg;  // it tells of the step the run ended in
        goal.z -= 20.0f;
    }
    t->throwPending = 1;  // a throw waits for him to be able to throw
    Step({t});
    EXPECT_EQ(t->holdWord, 1);
    t->throwPending = 0;
    t->action.goal = nullptr;

    LineDriveAt(Vec3{s.position.x, 0.0f, s.position.z});
    bool sawCatch = false;
    for (int f = 0; f < 120 && g_ballManager.holder != t->action.skeleton; ++f) {
        Step({t});
        if (t->action.state == 1) {
            sawCatch = true;
            EXPECT_EQ(t->action.catchWord, 1) << f;
        }
    }
    ASSERT_TRUE(sawCatch);
    t->action.catchTime = 1000.0f;  // made to miss
    Step({t});
    if (t->action.state == 1) {
        EXPECT_EQ(t->action.catchWord, 0);
    }
}

// The planner's permissions reach the catch planner: a ball the planner can only meet with
// a dive row is dived for by a fielder allowed to dive and left alone by one who is not. The
// table keeps only its dive rows, open to a standing fielder and any ball speed; the ball
// crosses 6 ft in front of him at 100 mph.
TEST_F(FielderTaskTest, AFielderAllowedToDiveDivesForABallOnlyADiveReaches) {
    FielderCatchRow* rows = FielderCatchTableRows();
    std::vector<FielderCatchRow> saved(rows, rows + kFielderCatchRows);
    for (int i = 0; i < kFielderCatchRows; ++i) {
        FielderCatchRow& r = rows[i];
        if (r.group == 5) {
            r.ballSpeed = r.fielderSpeed = 0;
        } else {
            r.priority = 0;
        }
    }
    for (const int allowed : {1, 0}) {
        motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
        t->plannerDiveRows = t->plannerHighRows = allowed;
        Step({t});
        g_ballManager.DebugLaunch(Vec3{kOutfield.x + 60.0f, 2.0f, kOutfield.z + 6.0f}, kPi / 2, 0.0f, 100.0f);
        bool dived = false;
        for (int f = 0; f < 90 && !dived; ++f) {
            Step({t});
            dived = t->action.state == 28;
        }
        EXPECT_EQ(dived, allowed == 1) << allowed;
        g_ballManager.holder = nullptr;
        g_ballManager.flags = 0;
    }
    std::copy(saved.begin(), saved.end(), rows);
}

// A fielder who dived and missed gets up into the ready stance. He used to stay in the
// get-up for good, where every move asked of him is refused, so a ball he dived for could
// lie in the outfield with nobody able to fetch it.
TEST_F(FielderTaskTest, AFielderUpFromADiveWithoutTheBallIsReadyToRunAgain) {
    motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
    t->action.DiveRecoverStart(&motion::CTaskFielder::DoneCallback, t);
    ASSERT_EQ(t->action.state, 29);
    for (int i = 0; i < 300 && t->action.state == 29; ++i) Step({t});
    EXPECT_EQ(t->action.state, 5);
}

// The contest's fielder only chases and returns balls: where the match's fielder would be in
// the middle of a base play, the contest's answers. A run order reaches a fielder who is
// throwing; the pad leaves a fielder in his tag stance where he is; the end of a pad run
// without the ball leads back to the ready stance.
TEST_F(FielderTaskTest, TheContestFielderAnswersWhereTheMatchsWouldNot) {
    struct Case {
        const char* what;
        void (*arrange)(motion::CTaskFielder* t, int32_t* word, Vec3* goal);
        int matchState, contestState;
    } cases[] = {
        {"a run order while throwing",
         [](motion::CTaskFielder* t, int32_t* word, Vec3* goal) {
             t->action.state = 3;
             *goal = Vec3{0.0f, 0.0f, -120.0f};
             t->action.goal = goal;
             *word = 400;
             t->Update(kDt);
             *word = 0;
         },
         3, 20},
        {"the pad in the tag stance",
         [](motion::CTaskFielder* t, int32_t*, Vec3*) {
             t->action.TagStanceStart(&motion::CTaskFielder::DoneCallback, t);
             t->PadDirectionUpdate(0x2000, 0.0f, 1.0f);
         },
         21, 22},
        {"the end of a pad run without the ball",
         [](motion::CTaskFielder* t, int32_t*, Vec3*) {
             t->action.PadMoveStart(&motion::CTaskFielder::DoneCallback, t);
             t->ActionDone();
         },
         21, 5},
    };
    for (const Case& c : cases) {
        for (int program : {kProgramMatch, kProgramContest}) {
            ProgramScope scope(program);
            motion::CTaskFielder* t = Fielder(0, kOutfield, 0.0f);
            for (int i = 0; i < motion::CTaskFielder::kCodes; ++i) t->commandCodes[i] = i == 0 ? 400 : -1;
            int32_t word = 0;
            t->command = &word;
            Step({t});
            Vec3 goal{};
            c.arrange(t, &word, &goal);
            EXPECT_EQ(t->action.state, program == kProgramContest ? c.contestState : c.matchState)
                << c.what << " in program " << program;
            t->action.goal = nullptr;
        }
    }
}

}  // namespace

