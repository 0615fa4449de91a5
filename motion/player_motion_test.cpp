// The player bodies: binding, run speeds by role and rating, one step per frame, the
// battery links of the first assignments and the halts of a broken binding.
#include "motion/player_motion.h"

#include <gtest/gtest.h>

#include "core/program.h"

#include "core/button_sequence.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/player_record.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;

// The mode flags cleared after each test are globals that change run speeds, so a flag left on by
// the speed test would leak into whichever test runs next.
class BodyTest : public MatchTest {
protected:
    void TearDown() override {
        ButtonSequences_Modes[1].active = 0;
        ButtonSequences_Modes[2].active = 0;
    }
    static CPlayerMotion* Body(int team, int slot) { return CPlayerMotion::GetPlayer(team, slot); }
    static void SpeedRatingSet(int team, int slot, int rating) {
        PlayerRecord* p = LowMem_Player(match_test::PlayerOf(team, slot));
        // The group is reached through an add call, so the inner add of 0 reads the present rating
        // and the outer one adds the difference. With 60 stored and 40 wanted it adds -20.
        PlayerRecord::RatingGroupCAdd(p->Ratings(), 0, rating - PlayerRecord::RatingGroupCAdd(p->Ratings(), 0, 0));
    }
};

// Checks the numbering other modules index by. Stance slots run team-major from 0 to 19, so team 1
// slot 3 gets 13, while only slot 0 of each team gets a pitching index: 0 for team 0, 14 for team
// 1, and -1 for everyone else.
TEST_F(BodyTest, InitBindsEveryBodyToItsTeamAndSlot) {
    MotionManager::Init(&g_ballManager);
    for (int team = 0; team < 2; ++team) {
        for (int slot = 0; slot < 10; ++slot) {
            CPlayerMotion* b = Body(team, slot);
            EXPECT_EQ(b->magic, CPlayerMotion::kMagic);
            EXPECT_EQ(b->team, team);
            EXPECT_EQ(b->slot, slot);
            EXPECT_EQ(b->role, BODY_NONE);
            EXPECT_NE(b->ballManager, nullptr);
            EXPECT_EQ(b->skeleton.stanceSlot, team * 10 + slot);
            EXPECT_EQ(b->skeleton.pitchingIndex, slot == 0 ? 14 * team : -1);
            EXPECT_EQ(b->setup.kind, 2);
            EXPECT_EQ(b->setup.extra, 1);
            EXPECT_EQ(b->batterTask.action.setup, &CActionBatter::defaultSetup);
        }
    }
    EXPECT_EQ(MotionManager::g_Pitcher, nullptr);
    EXPECT_EQ(MotionManager::g_Batter, nullptr);
}

// A batter stepping in restarts the runners' stances in the match; the contest has no
// runners and leaves the event to the others who listen to it.
TEST_F(BodyTest, OnlyTheMatchRestartsRunnersAsTheBatterStepsIn) {
    for (int program : {kProgramMatch, kProgramContest}) {
        ProgramScope scope(program);
        EventMan::Init();
        MotionManager::Init(&g_ballManager);
        // Unsubscribing serves as the probe: a non-null result means MotionManager::Init had
        // registered the handler. It also takes the handler off again, so the match pass leaves no
        // subscription behind for the contest pass.
        const bool listens = EventMan::Unsubscribe(EVENT_BATTER_IN_BOX, &MotionManager::RunnerSnapHandler, -1) != nullptr;
        EXPECT_EQ(listens, program == kProgramMatch) << "program " << program;
    }
}

// The table pins the speed rule from both ends. Runner ratings 12 and 40 both give 16.75 and
// ratings 99 and 140 both give 18.75, so the rating is clamped before it is scaled. Slot 0 as a
// fielder gets 14.5 whatever his rating.
TEST_F(BodyTest, RunSpeedsFollowRoleSlotAndRating) {
    MotionManager::g_Pitcher = Body(1, 0);  // a runner's task links to the current pitcher
    struct Case {
        int slot;
        int role;
        int rating;
        int hidden;  // 0 none, 1 the fast mode, 2 the slow mode
        float mph;
    };
    // The mode cases scale the normal speed: the fast mode gives 14.5 * 1.4 = 20.3 for slot 0, and
    // the slow mode gives 18.75 * 0.65 = 12.1875 for a top-rated runner.
    const Case cases[] = {
        {4, BODY_RUNNER, 40, 0, 16.75f},  {4, BODY_RUNNER, 12, 0, 16.75f}, {4, BODY_RUNNER, 99, 0, 18.75f},
        {4, BODY_RUNNER, 140, 0, 18.75f}, {4, BODY_FIELDER, 99, 0, 16.0f}, {4, BODY_FIELDER, 40, 0, 13.0f},
        {0, BODY_FIELDER, 99, 0, 14.5f},  {0, BODY_FIELDER, 10, 0, 14.5f}, {0, BODY_FIELDER, 60, 1, 20.3f},
        {3, BODY_RUNNER, 99, 2, 12.1875f},
    };
    // The runner cases need a real start point, because assigning that role with a null one halts;
    // the fielder cases elsewhere pass null.
    const Vec3 start{90.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " role " << c.role << " rating " << c.rating);
        // Both flags are written for every case, on or off, so a mode chosen by one row cannot
        // carry over into the next.
        ButtonSequences_Modes[1].active = c.hidden == 1;
        ButtonSequences_Modes[2].active = c.hidden == 2;
        SpeedRatingSet(0, c.slot, c.rating);
        CPlayerMotion* b = Body(0, c.slot);
        CPlayerMotion::AssignTask(b, c.role, &start, 1);
        EXPECT_NEAR(b->runSpeed, c.mph, 1e-4f);
    }
}

TEST_F(BodyTest, ABodyRunsOncePerFrame) {
    CPlayerMotion* b = Body(1, 3);
    CPlayerMotion::AssignTask(b, BODY_FIELDER, nullptr, 1);
    // Clearing the stepped marks first makes the following Update count as this frame's step,
    // whatever the assignment did before it.
    PlayerBodiesReset();
    CPlayerMotion::Update(b, 1.0f / 60.0f);
    EXPECT_EQ(b->stepped, 1);
    // A step shows a body whose reshow is pending; a second step in the same frame does nothing.
    b->reshowPending = 1;
    CPlayerMotion::Update(b, 1.0f / 60.0f);
    EXPECT_EQ(b->reshowPending, 1);
    PlayerBodiesReset();
    EXPECT_EQ(b->stepped, 0);
    CPlayerMotion::Update(b, 1.0f / 60.0f);
    EXPECT_EQ(b->reshowPending, 0);
}

// Parking shows in two places that must agree: the body's own parked word and the skeleton's
// inactive word. Update must leave a parked body before marking it, which is why stepped stays 0
// after the call.
TEST_F(BodyTest, AParkedBodyIsNotStepped) {
    CPlayerMotion* b = Body(1, 3);
    CPlayerMotion::AssignTask(b, BODY_FIELDER, nullptr, 1);
    CPlayerMotion::Hide(b, 1);
    EXPECT_EQ(b->parked, 1);
    EXPECT_EQ(b->skeleton.inactive, 1);
    PlayerBodiesReset();
    CPlayerMotion::Update(b, 1.0f / 60.0f);
    EXPECT_EQ(b->stepped, 0);
    CPlayerMotion::Show(b);
    EXPECT_EQ(b->parked, 0);
    EXPECT_EQ(b->skeleton.inactive, 0);
}

TEST_F(BodyTest, AQueuedSubstitutionRefusesARoleChange) {
    CPlayerMotion* b = Body(1, 4);
    CPlayerMotion::AssignTask(b, BODY_FIELDER, nullptr, 1);
    PlayerRecord* record = LowMem_Player(match_test::PlayerOf(1, 4));
    b->parked = 1;  // a parked body only stores the request
    CPlayerMotion::SubstituteRequest(b, record);
    // The refusal has to leave everything as it was: the role stays fielder and the record stays
    // queued, so the substitution can still be carried out later.
    EXPECT_EQ(CPlayerMotion::AssignTask(b, BODY_RUNNER, nullptr, 1), reinterpret_cast<intptr_t>(record));
    EXPECT_EQ(b->role, BODY_FIELDER);
    EXPECT_EQ(b->playerSubPending, record);
}

// With no pitcher or catcher assigned yet, the batter's links point at his own pitcher and catcher
// actions rather than at nothing. Later assignments must then reach back and relink bodies that
// already have their roles.
TEST_F(BodyTest, TheFirstBatterStandsInForPitcherAndCatcher) {
    CPlayerMotion* batter = Body(0, 3);
    CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
    EXPECT_EQ(MotionManager::g_Batter, batter);
    EXPECT_EQ(batter->batterTask.pitcherLink, &batter->pitcherTask.action);
    EXPECT_EQ(batter->batterTask.catcherLink, &batter->catcherTask.action);
    // The real pitcher and catcher take their places in the links.
    CPlayerMotion* pitcher = Body(1, 0);
    CPlayerMotion* catcher = Body(1, 1);
    // The catcher comes before the pitcher on purpose of coverage: his pitcher link can only be
    // right at the end if the pitcher's assignment also updates a catcher already in place.
    CPlayerMotion::AssignTask(catcher, BODY_CATCHER, nullptr, 1);
    CPlayerMotion::AssignTask(pitcher, BODY_PITCHER, nullptr, 1);
    EXPECT_EQ(batter->batterTask.catcherLink, &catcher->catcherTask.action);
    EXPECT_EQ(batter->batterTask.pitcherLink, &pitcher->pitcherTask.action);
    EXPECT_EQ(pitcher->pitcherTask.batterAction, &batter->batterTask.action);
    EXPECT_EQ(pitcher->pitcherTask.catcherAction, &catcher->catcherTask.action);
    EXPECT_EQ(catcher->catcherTask.pitcherAction, &pitcher->pitcherTask.action);
    EXPECT_EQ(MotionManager::g_Pitcher, pitcher);
    EXPECT_EQ(MotionManager::g_Catcher, catcher);
}

// The same target goes out twice, through the caller's vector and into the thrower's own task, and
// the two must match. The receiver stands at x 30, and the catch point keeps that x.
TEST_F(BodyTest, ThrowTargetsAreStoredInTheBatteryTasks) {
    CPlayerMotion* catcher = Body(1, 1);
    CPlayerMotion* pitcher = Body(1, 0);
    CPlayerMotion* receiver = Body(1, 4);
    receiver->skeleton.skel.SetPosition(Vec3{30.0f, 0.0f, 90.0f});
    Vec3 a{};
    Vec3 b{};
    EXPECT_EQ(CPlayerMotion::CatcherTargetSet(&a, catcher, receiver), &a);
    CPlayerMotion::PitcherTargetSet(&b, pitcher, receiver);
    EXPECT_FLOAT_EQ(catcher->catcherTask.throwTarget.z, a.z);
    EXPECT_FLOAT_EQ(pitcher->pitcherTask.catchPoint.x, b.x);
    EXPECT_FLOAT_EQ(a.x, 30.0f);
}

using BodyDeathTest = BodyTest;

// Teams end at 1 and slots at 9, so 2 and 10 are the first values out of range. Each halt runs in
// a child process, so the cleared body is still there for the next check; Clear puts team and slot
// back to -1, hence the text -1/-1.
TEST_F(BodyDeathTest, ABrokenBindingHalts) {
    EXPECT_EXIT(CPlayerMotion::GetPlayer(2, 0), testing::ExitedWithCode(1), "GetPlayer");
    EXPECT_EXIT(CPlayerMotion::GetPlayer(0, 10), testing::ExitedWithCode(1), "GetPlayer");
    CPlayerMotion* b = Body(0, 2);
    CPlayerMotion::Clear(b);
    EXPECT_EXIT(CPlayerMotion::Update(b, 0.0f), testing::ExitedWithCode(1), "not bound");
    EXPECT_EXIT(CPlayerMotion::AssignTask(b, BODY_FIELDER, nullptr, 0), testing::ExitedWithCode(1), "not bound");
    EXPECT_EXIT(CPlayerMotion::GetPlayer(0, 2), testing::ExitedWithCode(1), "bound as -1/-1");
}

// The contest's program stops on the same broken look-ups with its own messages.
TEST_F(BodyDeathTest, TheContestNamesABrokenLookUpItsOwnWay) {
    ProgramScope contest(kProgramContest);
    const struct {
        int team, slot;
        const char* message;
    } cases[] = {
        {2, 0, "GetPlayer\\(\\) - WRONG!! team 2 player 0 STOPPING"},
        {0, 10, "GetPlayer\\(\\) - WRONG!! team 0 player 10 STOPPING"},
        {-1, 3, "WRONG!! team -1 player 3 STOPPING"},
        {0, 2, "GetPlayer\\(\\) - team disalignment - STOPPING"},
    };
    // Only the last case depends on this: its team and slot are in range, so the look-up gets as
    // far as comparing them with the cleared body. The other three fail on the range alone.
    CPlayerMotion::Clear(Body(0, 2));
    for (const auto& c : cases) {
        EXPECT_EXIT(CPlayerMotion::GetPlayer(c.team, c.slot), testing::ExitedWithCode(1), c.message);
    }
}

TEST_F(BodyDeathTest, ARunnerWithoutStartPointStops) {
    // The runner's task links to the current pitcher, so one is supplied here; the halt then comes
    // from the null start point and not from a missing link.
    MotionManager::g_Pitcher = Body(1, 0);
    EXPECT_EXIT(CPlayerMotion::AssignTask(Body(0, 5), BODY_RUNNER, nullptr, 1), testing::ExitedWithCode(1),
                "MY_ASSERT");
}

}  // namespace
