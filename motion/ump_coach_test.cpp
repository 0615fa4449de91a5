// The umpire and base-coach bodies on the sample animation set: a command starts its
// signal, the signal is followed by the stance that belongs to it, and broken tables or
// bindings end the program.
#include "motion/ump_coach.h"

#include <gtest/gtest.h>

#include <vector>

#include "models/anim_skel.h"
#include "models/anim_test_fixture.h"
#include "models/player_manager.h"
#include "sim/ball_manager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Fixture with one kind-2 body and its own command word. Frame steps the body as the crew would,
// and RunToNextState lets the animation run on without commands.
class UmpCoachTest : public animtest::AnimSampleTest {
protected:
    // Init leaves the codes at -1, so they are filled after it. The skeleton has to be set before
    // Bind, which hands it to the task, where a null one ends the program.
    void SetUp() override {
        AnimSampleTest::SetUp();
        UmpCoachBody::Init(&body, &g_ballManager, kind, 0);
        body.skeleton = MakeCharacter();
        // Slot n answers to command word n. The codes run from 1 to 22, so a word of 0 matches
        // none of them and Frame(0) is a plain idle frame.
        for (int i = 0; i < CTaskUmpCoach::kCodes; ++i) body.task.codes[i] = i + 1;
        UmpCoachBody::Bind(&body, 1, &word);
    }
    int Playing() const {
        int anim = -1, db = 0;
        return AnimSkel::GetCurrentAnimId(&body.skeleton->skel, &anim, &db) ? anim : -1;
    }
    // One frame of the crew: the body steps with the command, which is then cleared.
    void Frame(int32_t command) {
        // The word has to stand before the update that reads it and is cleared straight after, so
        // a command lasts for one step.
        word = command;
        UmpCoachBody::Update(&body, kDt);
        word = 0;
        PlayerManager::Update(kDt);
        // Does for this local body what UmpCoachBodiesReset does for the static ones: it may step
        // again in the next frame.
        body.stepped = 0;
    }
    // Runs until the action's state changes (at most 10 s); returns the new state.
    int RunToNextState() {
        // A signal that leads into another signal counts as a change too. After 600 frames without
        // one the old state comes back, which makes the caller's comparison fail.
        const int from = body.task.action.state;
        for (int f = 0; f < 600 && body.task.action.state == from; ++f) Frame(0);
        return body.task.action.state;
    }
    int kind = 2;
    UmpCoachBody body;
    int32_t word = 0;
};

TEST_F(UmpCoachTest, CommandSeventeenGivesSignalSixteenThenFiveThenStance) {
    const CActionUmpBaseCoach& a = body.task.action;
    Frame(17);
    EXPECT_EQ(a.state, 16);
    EXPECT_EQ(a.poseA, 2);
    // Signal 16 has two animations here, and either one is accepted.
    EXPECT_TRUE(Playing() == 409 || Playing() == 410) << Playing();
    EXPECT_EQ(RunToNextState(), 5);
    EXPECT_EQ(Playing(), 396);  // poseA 2 picks the other animation of signal 5
    EXPECT_EQ(RunToNextState(), 1);
    EXPECT_EQ(a.poseA, 0);
    EXPECT_EQ(a.poseB, 1);
    EXPECT_EQ(Playing(), 0);  // stance (0, 1) plays animation 0
}

TEST_F(UmpCoachTest, EachSignalEndsInItsStance) {
    // Up to command 14 the signal is the command plus one, so command 5 starts signal 6; command
    // 22 starts signal 21.
    struct Case {
        int command, signal, animation, poseA, poseB;
    } cases[] = {
        {1, 2, 416, 0, 0}, {2, 3, 420, 1, 0}, {3, 4, 415, 2, 0}, {5, 6, 393, 1, 1}, {6, 7, 394, 2, 1}, {7, 8, 398, 2, 2},
        {8, 9, 402, 0, 2}, {12, 13, 411, 0, 1}, {14, 15, 405, 0, 1}, {22, 21, 424, 1, 0},
    };
    for (const Case& c : cases) {
        Frame(c.command);
        EXPECT_EQ(body.task.action.state, c.signal) << c.command;
        EXPECT_EQ(Playing(), c.animation) << c.command;
        EXPECT_EQ(RunToNextState(), 1) << c.command;
        EXPECT_EQ(body.task.action.poseA, c.poseA) << c.command;
        EXPECT_EQ(body.task.action.poseB, c.poseB) << c.command;
        body.task.action.poseA = 0;  // the next signal starts from poseA 0
    }
}

TEST_F(UmpCoachTest, SignalEighteenKeepsTheAnimationAndAHiddenBodyLosesItsCommand) {
    Frame(0);
    const int before = Playing();
    Frame(18);
    EXPECT_EQ(body.task.action.state, 17);
    EXPECT_EQ(Playing(), before);
    UmpCoachBody::Hide(&body);
    // On a shown body command 1 would start signal 2, so a state still at 17 means that the hidden
    // body ignored the command.
    Frame(1);
    EXPECT_EQ(body.task.action.state, 17);
    EXPECT_EQ(body.stepped, 0);
}

// The kind is written straight into the action, whose rows depend on it: kind 1 has an animation
// of its own, and kinds 2 to 4 share another.
TEST_F(UmpCoachTest, SignalTwelveByKind) {
    struct Case {
        int kind, animation;
    } cases[] = {{1, 390}, {2, 412}, {3, 412}, {4, 412}};
    for (const Case& c : cases) {
        body.task.action.kind = c.kind;
        Frame(11);
        EXPECT_EQ(Playing(), c.animation) << c.kind;
        Frame(0);
    }
}

TEST_F(UmpCoachTest, StanceReturnOnAStanceChangesNothing) {
    Frame(9);  // signal 10
    RunToNextState();
    ASSERT_EQ(body.task.action.state, 1);
    const int anim = Playing();
    EXPECT_EQ(body.task.StanceReturn(), 1);
    EXPECT_EQ(body.task.action.state, 1);
    EXPECT_EQ(Playing(), anim);
}

using UmpCoachDeathTest = UmpCoachTest;

// Signal 22 is one past the last signal state, and umpire index 4 is one past the last umpire, 3.
// The threadsafe style runs each death check in a freshly started process.
TEST_F(UmpCoachDeathTest, AMissingRowOrSkeletonIsABrokenInvariant) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CActionUmpBaseCoach& a = body.task.action;
    EXPECT_DEATH(a.SignalStart(22, 0, nullptr, nullptr), "MY_ASSERT got a release mode assertion");
    EXPECT_DEATH(a.SkeletonSet(nullptr), "MY_ASSERT got a release mode assertion");
    UmpCoachBody b;
    EXPECT_DEATH(UmpCoachBody::Init(&b, &g_ballManager, 1, 4), "MY_ASSERT got a release mode assertion");
}

// The coaches carry index -1 because they are not umpires. The action's kind must agree with the
// body's, and no code may match a command before the crew fills the codes in.
TEST(UmpCoachBodies, StartUpBuildsSixHiddenBodies) {
    UmpCoachBodiesInit(&g_ballManager);
    const int kinds[kUmpCoachBodies] = {4, 5, 3, 1, 2, 2};
    const int indexes[kUmpCoachBodies] = {-1, -1, 0, 1, 2, 3};
    for (int i = 0; i < kUmpCoachBodies; ++i) {
        EXPECT_EQ(g_umpCoachBodies[i].kind, kinds[i]);
        EXPECT_EQ(g_umpCoachBodies[i].index, indexes[i]);
        EXPECT_EQ(g_umpCoachBodies[i].hidden, 1);
        EXPECT_EQ(g_umpCoachBodies[i].task.action.kind, kinds[i]);
        for (int c : g_umpCoachBodies[i].task.codes) EXPECT_EQ(c, -1);
    }
}

}  // namespace
