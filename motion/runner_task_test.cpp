// The runner's task on the sample animation set: the commands that send a runner back
// or on with a slide, the slide into home plate, and the home-run trot around the bases
// with its celebrations.
#include "motion/runner_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/diamond.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_skel.h"
#include "motion/field_ball.h"
#include "motion/motion_test_fixture.h"
#include "sim/ball_manager.h"

namespace {

using motiontest::kDt;

motion::CTaskRunner g_runner;

// The payload words of the runner's events.
struct Posted {
    int event;
    int32_t slot;
    Vec3 position;
    int32_t base, form;
    float at;
};
std::vector<Posted> g_posted;
float g_clock = 0.0f;

int Record(int event, const void* payload, uint64_t) {
    const auto* w = static_cast<const int32_t*>(payload);
    Posted p{event, w[0], *reinterpret_cast<const Vec3*>(w + 1), 0, 0, g_clock};
    if (event == EVENT_RUNNER_SLIDE) {
        p.base = w[4];
        p.form = w[5];
    }
    g_posted.push_back(p);
    return 0;
}

Vec3 Base(int n) {
    const Vec4* p = Field::BasePoint(n);
    return Vec3{p->x, 0.0f, p->z};
}

class RunnerTaskTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        g_runner.Init();
        static constexpr int32_t kCodes[motion::CTaskRunner::kCodes] = {100, 101, 102, 104, 105, 107, 108,
                                                                        109, -1, 110, 111, 112, 113, 114,
                                                                        115, 116, 117, 118, 119, 120, 121};
        for (int i = 0; i < motion::CTaskRunner::kCodes; ++i) g_runner.commandCodes[i] = kCodes[i];
        g_runner.commandWord = &word;
        g_posted.clear();
        g_clock = 0.0f;
        for (int i = 0; i < 3; ++i) slots[i] = EventMan::Subscribe(kEvents[i], &Record, 0, 2);
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) EventMan::Unsubscribe(kEvents[i], &Record, slots[i]);
        g_ballManager.homeRunWord = 0;
        MotionTest::TearDown();
    }
    // A runner at the point, running for the destination.
    Kinematics* Runner(const Vec3& at, const Vec3& to) {
        destination = to;
        Kinematics* k = MakeCharacter(3, 0);
        k->slot = 3;
        SkeletonPlaceAt(k, at);
        const Vec3 d = fieldball::Sub(to, at);
        AnimSkel::SetHeading(&k->skel, std::atan2(d.x, d.z), 1.0f);
        g_runner.Start(k, &destination, nullptr);
        return k;
    }
    void Frame(int32_t command = 0) {
        word = command;
        g_runner.Update(kDt);
        word = 0;
        PlayerManager::Update(kDt);
        world.Update(kDt);
        g_ballManager.Update(kDt);
        g_clock += kDt;
    }
    static constexpr int kEvents[3] = {EVENT_RUNNER_SLIDE, EVENT_RUNNER_CELEBRATE, EVENT_RUNNER_TAGGED};
    int slots[3] = {};
    Vec3 destination{};
    int32_t word = 0;
};

TEST_F(RunnerTaskTest, CommandOneNineteenSendsTheRunnerOnOrBack) {
    const Vec3 first = Base(1);
    const Vec3 towardSecond = fieldball::Unit(fieldball::Sub(Base(2), first));
    struct Case {
        int state;         // 1 ready, 3 lead stance
        float off;         // feet off first base toward second
        int nextState;
        int slideArmed;
        size_t slideEvents;
        const char* what;
    } cases[] = {
        {1, 0.0f, 18, 1, 0, "standing ready: run, with a slide armed"},
        {3, 40.0f, 4, 1, 0, "far off the base: break back and slide"},
        {3, 8.0f, 23, 0, 1, "near the base: the return, with event 40"},
    };
    for (const Case& c : cases) {
        g_posted.clear();
        Kinematics* k = Runner(fieldball::Add(first, fieldball::Scale(towardSecond, c.off)), first);
        for (int f = 0; f < 10; ++f) Frame();
        if (c.state == 1) {
            g_runner.Idle(1);
        } else {
            g_runner.action.LeadStanceStart(&motion::CTaskRunner::DoneCallback, &g_runner);
            SkeletonPlaceAt(k, fieldball::Add(first, fieldball::Scale(towardSecond, c.off)));
        }
        Frame();
        ASSERT_EQ(g_runner.action.state, c.state) << c.what;
        Frame(119);
        EXPECT_EQ(g_runner.action.state, c.nextState) << c.what;
        EXPECT_EQ(g_runner.slideForm0Cmd, c.slideArmed) << c.what;
        EXPECT_EQ(g_posted.size(), c.slideEvents) << c.what;
        if (c.slideEvents) {
            EXPECT_EQ(g_posted[0].event, EVENT_RUNNER_SLIDE);
            EXPECT_EQ(g_posted[0].base, 1);
            EXPECT_EQ(g_posted[0].form, 1);
        }
    }
}

TEST_F(RunnerTaskTest, ASlideIntoHomePostsEventFortyWithBaseFour) {
    const Vec3 home = Base(0);
    const Vec3 third = Base(3);
    Runner(fieldball::Add(home, fieldball::Scale(fieldball::Unit(fieldball::Sub(third, home)), 40.0f)), home);
    Frame(105);  // slide, form 0 asked: home plate forces form 1
    ASSERT_EQ(g_runner.slideForm0Cmd, 1);
    for (int f = 0; f < 60 * 5 && g_posted.empty(); ++f) Frame();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].event, EVENT_RUNNER_SLIDE);
    EXPECT_EQ(g_posted[0].slot, 3);
    EXPECT_EQ(g_posted[0].base, 4);
    EXPECT_EQ(g_posted[0].form, 0);  // 1 - form 1
    EXPECT_EQ(g_runner.action.state, 11);
    // The slide starts at its reach from the plate and its shift takes the body there.
    EXPECT_LT(fieldball::GroundDist(g_posted[0].position, home), g_runner.triggerDistance + 0.5f);
    for (int f = 0; f < 60 * 3 && g_runner.action.state == 11; ++f) Frame();
    EXPECT_LT(fieldball::GroundDist(g_runner.action.skeleton->skel.position, home), 5.0f);
}

TEST_F(RunnerTaskTest, AHomeRunTrotFollowsTheLineAroundTheBasesAndCelebrates) {
    g_ballManager.homeRunWord = 1;
    const Vec3 first = Base(1);
    Kinematics* k = Runner(first, Base(0));
    Frame(101);  // the trot
    ASSERT_EQ(g_runner.action.state, 15);
    const float started = g_clock;
    float nearestSecond = 1e9f;
    for (int f = 0; f < 60 * 11 && g_posted.empty(); ++f) {
        Frame();
        EXPECT_EQ(g_runner.aiLine, 2);
        nearestSecond = std::min(nearestSecond, fieldball::GroundDist(k->skel.position, Base(2)));
    }
    ASSERT_FALSE(g_posted.empty());
    EXPECT_EQ(g_posted[0].event, EVENT_RUNNER_CELEBRATE);
    EXPECT_GE(g_posted[0].at - started, 3.0f);
    EXPECT_LE(g_posted[0].at - started, 10.2f);
    EXPECT_EQ(g_runner.action.state, 16);
    // On his way around he has come closer to second base than first and second are apart.
    EXPECT_LT(nearestSecond, fieldball::GroundDist(first, Base(2)));
}

TEST_F(RunnerTaskTest, TheTargetIsTheBaseNearADestinationOrWhereAStandingRunnerStands) {
    const Vec3 second = Base(2);
    const Vec3 away{-30.0f, 0.0f, -30.0f};
    struct Case {
        float off;     // feet of the destination from second base
        bool ready;    // the runner stands ready
        int expected;  // 0 the base point, 1 the destination, 2 his own position
    } cases[] = {{3.9f, false, 0}, {4.1f, false, 1}, {4.1f, true, 2}, {3.9f, true, 0}};
    for (const Case& c : cases) {
        const Vec3 dest{second.x + c.off, 0.0f, second.z};
        Kinematics* k = Runner(away, dest);
        if (c.ready) g_runner.Idle(1);
        SkeletonPlaceAt(k, away);
        Vec3 t;
        g_runner.TargetResolve(&t, &destination);
        const Vec3 want = c.expected == 0 ? second : c.expected == 1 ? dest : away;
        EXPECT_NEAR(t.x, want.x, 1e-3f) << c.off << " " << c.ready;
        EXPECT_NEAR(t.z, want.z, 1e-3f) << c.off << " " << c.ready;
    }
}

TEST_F(RunnerTaskTest, AFullSettlePutsAReadyRunnerOnHisBaseSquareToHisLine) {
    const Vec3 second = Base(2), third = Base(3);
    // Seven feet from second, nearer to third than to first.
    const Vec3 at = fieldball::Add(second, fieldball::Scale(fieldball::Unit(fieldball::Sub(third, second)), 7.0f));
    Kinematics* k = Runner(at, at);
    g_runner.action.ReadyStart(&motion::CTaskRunner::DoneCallback, &g_runner);
    for (int f = 0; f < 30; ++f) {
        PlayerManager::Update(kDt);  // the ready animation's blend runs out
    }
    SkeletonPlaceAt(k, at);
    PlayerManager::Update(kDt);
    g_runner.Settle(1);
    EXPECT_LT(fieldball::GroundDist(k->skel.position, second), 0.01f);
    // He faces square to the second-to-third line.
    const Vec3 line = fieldball::Sub(third, second);
    // (the face point is taken beside the hips, which stand a little off the root)
    EXPECT_NEAR(fieldball::Dot(fieldball::Unit(k->skel.facing), fieldball::Unit(line)), 0.0f, 0.1f);
}

TEST_F(RunnerTaskTest, TheReadyStanceAlignsToTheRunnersTargetNotToTheBaseHeLeft) {
    const Vec3 first = Base(1), second = Base(2);
    Kinematics* k = Runner(first, second);
    g_runner.action.LeadStanceStart(&motion::CTaskRunner::DoneCallback, &g_runner);  // carrying bone set at first
    for (int f = 0; f < 20; ++f) PlayerManager::Update(kDt);
    SkeletonPlaceAt(k, second);  // he has run to second
    PlayerManager::Update(kDt);
    g_runner.action.target = second;
    g_runner.action.ReadyStart(&motion::CTaskRunner::DoneCallback, &g_runner);
    EXPECT_LT(fieldball::GroundDist(k->skel.position, second), 3.0f);
}

using RunnerTaskDeathTest = RunnerTaskTest;

TEST_F(RunnerTaskDeathTest, AnArrivalWithoutARowIsABrokenInvariant) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Runner(Base(1), Base(2));
    EXPECT_DEATH(g_runner.action.ArriveStart(7, Base(2), nullptr, nullptr), "MY_ASSERT got a release mode assertion");
    motion::CActionRunner unbound;
    unbound.Init();
    EXPECT_DEATH(unbound.ReadyStart(nullptr, nullptr), "MY_ASSERT got a release mode assertion");
}

}  // namespace
