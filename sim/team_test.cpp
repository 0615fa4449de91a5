#include "sim/team.h"

#include <algorithm>
#include <cmath>

#include "sim/match_test_fixture.h"
#include "sim/scorer_world.h"

namespace {

using match_test::MatchTest;
using match_test::Place;
using match_test::RunnerPut;

// The scorer sees the runners of the match's batting team.
class TeamWorld : public ScorerWorldDefault {
public:
    void BatteryNextPitch() override {}  // these tests play no pitches
    int RoleGet(int side, int slot) override {
        CTeam* t = side == kScorerOffense ? g_playBall.OffenseGet() : g_playBall.DefenseGet();
        return slot >= 0 && slot < 10 ? t->slots[slot].RoleGet() : 0;
    }
    int RunnerIndexGet(int slot) override {
        return slot >= 0 && slot < 10 ? g_playBall.OffenseGet()->slots[slot].runner.basePathIndex : -1;
    }
};

class TeamTest : public MatchTest {
protected:
    void TearDown() override { g_playBall.scorer.WorldSet(ScorerWorld_Program()); }
    // Every fielder far from everything, so that a test places only those it needs.
    void FieldersAway() {
        for (int s = 0; s < 10; ++s) {
            Place(Defense()->slots[s].HumanGet(), 500.0f + 20.0f * s, 500.0f);
        }
    }
};

TEST_F(TeamTest, AfterInitTheHomeTeamFieldsAndTheAwayTeamBats) {
    EXPECT_EQ(Defense(), &g_playBall.homeTeam);
    EXPECT_EQ(Offense(), &g_playBall.awayTeam);
    EXPECT_EQ(Defense()->side, 1);
    EXPECT_EQ(Offense()->away, 1);
    EXPECT_EQ(Defense()->playState, TEAM_WALKING_TO_SPOTS);
    EXPECT_EQ(Defense()->slots[4].requestState, REQUEST_TO_SPOT);
    EXPECT_EQ(Offense()->playState, TEAM_TO_SPOTS);
    EXPECT_EQ(Defense()->slots[9].body->parked, 1);
    // The fielders walk to their spots; once no slot is still sent there the team idles.
    g_playBall.Update(0.016f);
    EXPECT_EQ(Defense()->slots[4].requestState, REQUEST_SETTLED);
    g_playBall.Update(0.016f);
    EXPECT_EQ(Defense()->playState, TEAM_IDLE);
}

TEST_F(TeamTest, BasePathQueriesMatchRangesOfRunners) {
    CTeam* o = Offense();
    RunnerPut(o, 3, 1);  // on first
    RunnerPut(o, 4, 4);  // between second and third
    RunnerPut(o, 5, 8);  // scored and leaving: never matched
    struct Case {
        int a, b, expected;
        int slot;  // of BasePathPlayerGet, -1 none
    } cases[] = {
        {1, 0, 1, 3}, {1, 2, 1, 3}, {2, 0, 0, -1}, {2, 3, 0, -1}, {3, 5, 1, 4},
        {0, 0, 0, -1}, {4, 0, 1, 4}, {8, 0, 0, -1}, {8, 9, 0, -1}, {9, 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(o->BasePathBool(c.a, c.b), c.expected) << c.a << "," << c.b;
        CBaserunner* r = o->BasePathPlayerGet(c.a, c.b);
        EXPECT_EQ(r, c.slot == -1 ? nullptr : &o->slots[c.slot].runner) << c.a << "," << c.b;
    }
    // A runner put out on this play no longer counts.
    g_playBall.scorer.outList[0] = 3;
    EXPECT_EQ(o->BasePathBool(1, 0), 0);
    g_playBall.scorer.outList[0] = -1;
    // While the match is frozen nobody is found.
    g_playBall.freeze = 1;
    EXPECT_EQ(o->BasePathBool(1, 0), 0);
    EXPECT_EQ(o->BasePathPlayerGet(1, 0), nullptr);
    EXPECT_EQ(o->RunnerNearBaseGet(1), -1);
    g_playBall.freeze = 0;
}

TEST_F(TeamTest, BatterCountsForTheStartOfThePath) {
    CTeam* o = Offense();
    o->slots[2].BatterStart();
    EXPECT_EQ(o->BasePathHumanGet(0, 0), &o->slots[2].batter);
    EXPECT_EQ(o->BatterGet(), &o->slots[2].batter);
    EXPECT_EQ(o->RunnerOnPathGet(0), &o->slots[2].batter);
    RunnerPut(o, 1, 0);  // a runner already on the way to first comes first in slot order
    EXPECT_EQ(o->BasePathHumanGet(0, 0), &o->slots[1].runner);
}

TEST_F(TeamTest, TwoRunnersOnOneBase) {
    CTeam* o = Offense();
    static TeamWorld world;
    g_playBall.scorer.WorldSet(&world);
    CBaserunner* fromFirst = RunnerPut(o, 3, 3);
    CBaserunner* fromSecond = RunnerPut(o, 6, 3);
    fromFirst->timeAtBase = 0.5f;   // arrived last
    fromSecond->timeAtBase = 4.0f;
    g_playBall.scorer.runnersAtPitch[1] = 3;
    g_playBall.scorer.runnersAtPitch[2] = 6;
    EXPECT_EQ(o->BaseOccupantGet(3, 0), fromFirst);
    g_playBall.scorer.retouchPending = 1;
    g_playBall.scorer.mustRetouch[1] = 6;  // caught fly: the runner from second must go back
    EXPECT_EQ(o->BaseOccupantGet(3, 0), fromSecond);
    // While the match is frozen the shared base has no occupant either.
    g_playBall.freeze = 1;
    EXPECT_EQ(o->BaseOccupantGet(3, 0), nullptr);
    g_playBall.freeze = 0;

    EXPECT_EQ(o->LeadRunnerGet(3), fromSecond);
    EXPECT_EQ(o->RunnerOnPathGet(3), fromSecond);
    EXPECT_EQ(o->LeadRunnerBool(3, 6), 1);
    EXPECT_EQ(o->LeadRunnerBool(3, 3), 0);
    EXPECT_EQ(o->TrailRunnerBool(3, 3), 1);
    EXPECT_EQ(o->TrailRunnerBool(3, 6), 0);
    EXPECT_EQ(o->LeadRunnerGet(8), nullptr);
}

TEST_F(TeamTest, RunnerFlagsAndStates) {
    CTeam* o = Offense();
    CBaserunner* a = RunnerPut(o, 2, 1);
    CBaserunner* b = RunnerPut(o, 4, 3);
    EXPECT_EQ(o->StealBool(), 0);
    a->stealFlag = 1;
    EXPECT_EQ(o->StealBool(), 1);
    o->RunnerHoldSet();
    EXPECT_EQ(a->holdFlag, 0);
    EXPECT_EQ(b->holdFlag, 1);
    EXPECT_EQ(o->RunnerHoldBool(), 1);
    EXPECT_EQ(o->RunnersStateBool(), 0);
    a->runState = 5;
    b->runState = 5;
    EXPECT_EQ(o->RunnersStateBool(), 1);
    b->runState = 7;
    o->RunnersStateLeave();
    EXPECT_EQ(o->slots[4].role, ROLE_FIELDER);
    EXPECT_EQ(o->slots[4].body->parked, 1);
    EXPECT_EQ(o->slots[2].role, ROLE_RUNNER);
    EXPECT_EQ(o->RunnerHomeBool(), 0);
    a->basePathIndex = 7;
    EXPECT_EQ(o->RunnerHomeBool(), 1);
}

TEST_F(TeamTest, RunnerNearABaseAndNearestRunner) {
    CTeam* o = Offense();
    CBaserunner* a = RunnerPut(o, 2, 2);  // between first and second
    CBaserunner* b = RunnerPut(o, 5, 4);  // between second and third
    const Vec3& second = g_playBall.BaseTargetGet(2, 1);
    Place(a, second.x + 10.0f, second.z);
    Place(b, second.x - 4.0f, second.z);
    EXPECT_EQ(o->RunnerNearBaseGet(2), 5);
    b->basePathIndex = 5;  // on third: two indexes away from second
    EXPECT_EQ(o->RunnerNearBaseGet(2), 2);
    const Vec3 p{second.x - 4.0f, 0.0f, second.z};
    EXPECT_EQ(o->ClosestRunnerGet(&p), b);
}

TEST_F(TeamTest, ClosestSlotsTiesAndNobodyWithinTheLimit) {
    CTeam* d = Defense();
    FieldersAway();
    const Vec3& second = g_playBall.BaseTargetGet(2, 0);
    // Exactly the same distance: 3 ft above and below the covering point.
    d->slots[5].body->skeleton.skel.SetPosition(Vec3{second.x, 3.0f, second.z});
    d->slots[3].body->skeleton.skel.SetPosition(Vec3{second.x, -3.0f, second.z});
    EXPECT_EQ(d->ClosestGet(2), 3);  // a tie goes to the lower slot
    Place(&d->slots[5].fielder, second.x + 3.0f, second.z);
    Place(&d->slots[3].fielder, second.x - 3.5f, second.z);
    const Vec3 p{second.x + 3.0f, 0.0f, second.z};
    EXPECT_EQ(d->ClosestToPointGet(&p), 5);
    EXPECT_EQ(d->BaseNearGet(5), 2);
    EXPECT_EQ(d->BaseNearGet(7), -1);

    // Nobody within the limit: the message, and the nearest slot all the same.
    for (int s = 0; s < 10; ++s) {
        Place(d->slots[s].HumanGet(), 1000.0f + s, 1000.0f);
    }
    Place(&d->slots[6].fielder, 400.0f, 0.0f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d->ClosestGet(2), 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ClosestGet - None Found\n");
}

TEST_F(TeamTest, ClosestCoverPrefersAFielderAlreadyRunningThere) {
    CTeam* d = Defense();
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    struct Case {
        float runnerDistance;
        int expected;
    } cases[] = {{12.0f, 5}, {14.9f, 5}, {16.0f, 3}};
    for (const Case& c : cases) {
        FieldersAway();
        Place(&d->slots[3].fielder, second.x + 7.0f, second.z);
        Place(&d->slots[5].fielder, second.x - c.runnerDistance, second.z);
        CTaskFielder& task = d->slots[5].body->fielderTask;
        task.moveFlag = 1;
        task.moveTarget = Vec3{second.x + 1.0f, 0.0f, second.z};
        EXPECT_EQ(d->ClosestCoverGet(2), c.expected) << c.runnerDistance;
        task.moveFlag = 0;
        EXPECT_EQ(d->ClosestCoverGet(2), 3) << c.runnerDistance;
    }
    // Within 6 ft the nearest keeps the base.
    Place(&d->slots[3].fielder, second.x + 5.0f, second.z);
    d->slots[5].body->fielderTask.moveFlag = 1;
    Place(&d->slots[5].fielder, second.x - 6.0f, second.z);
    EXPECT_EQ(d->ClosestCoverGet(2), 3);
}

TEST_F(TeamTest, BallTimeToBase) {
    CTeam* d = Defense();
    CScorer& sc = g_playBall.scorer;
    const Vec3 first = g_playBall.BaseTargetGet(1, 0);
    const Vec3 third = g_playBall.BaseTargetGet(3, 0);
    CFielder* p = d->slots[0].FielderGet();
    Place(p, first.x - 60.0f, first.z);
    d->holderSlot = 0;
    sc.playDecided = 0;
    const float firstMph = std::min(p->ThrowSpeedGet() * 0.6818182f, 75.0f);
    EXPECT_NEAR(d->BallTimeToBase(1, -1), 60.0f / (firstMph * 1.4666667f) + 0.2f, 1e-3f);
    const float firstToThird = std::sqrt((first.x - third.x) * (first.x - third.x) + (first.z - third.z) * (first.z - third.z));
    // The long leg (about 127 ft) is thrown slower: over 90 ft the speed falls off by a quarter over the
    // next 160 ft, and no throw is counted faster than 75 mph.
    const float legMph = std::min(p->ThrowSpeedGet() * 0.6818182f * (1.0f - 0.25f * (firstToThird - 90.0f) / 160.0f), 75.0f);
    EXPECT_NEAR(d->BallTimeToBase(1, 3), 60.0f / (firstMph * 1.4666667f) + 0.4f + firstToThird / (legMph * 1.4666667f), 1e-3f);
    sc.playDecided = 1;
    EXPECT_FLOAT_EQ(d->BallTimeToBase(1, -1), 100.0f);
    sc.playDecided = 0;
    d->holderSlot = -1;
    d->coach.primary = -1;
    d->ballHandlerSlot = -1;
    EXPECT_FLOAT_EQ(d->BallTimeToBase(1, -1), 3.0f);
    EXPECT_NEAR(CTeam::ThrowTimeBetweenBases(1, 3), firstToThird / 132.0f, 1e-4f);
}

TEST_F(TeamTest, BattingOrderWrapsAndSkipsEntriesThatAreNoSlot) {
    CTeam* o = Offense();
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(o->BattingOrderNext(), p);
    }
    EXPECT_EQ(o->BattingOrderNext(), 0);  // after position 8 the first batter again
    EXPECT_EQ(o->battingOrderPosition, 0);
    o->BattingOrderBack();
    EXPECT_EQ(o->nextBattingOrderPosition, 0);
    o->BattingOrderBack();
    EXPECT_EQ(o->nextBattingOrderPosition, 8);

    // A cleared order (255) and an entry beyond the line-up never become an index.
    TeamTable_Get(o->side)->roster.LineupSlotOfPositionSet(3, 255);
    TeamTable_Get(o->side)->roster.LineupSlotOfPositionSet(4, 40);
    o->nextBattingOrderPosition = 3;
    EXPECT_EQ(o->BattingOrderNext(), 3);
    EXPECT_EQ(o->BattingOrderNext(), 4);
    o->nextBattingOrderPosition = 3;
    EXPECT_EQ(o->BatterUp(), 1);
    EXPECT_EQ(o->batterSlot, 3);
    EXPECT_EQ(o->slots[3].role, ROLE_BATTER);
    EXPECT_EQ(o->batterPlayerId, match_test::PlayerOf(0, 3));
    EXPECT_EQ(o->playState, TEAM_BATTER_UP);
}

TEST_F(TeamTest, BatterUpWaitsWhileFrozenOrOver) {
    CTeam* o = Offense();
    g_playBall.freeze = 1;
    EXPECT_EQ(o->BatterUp(), 0);
    g_playBall.freeze = 0;
    g_playBall.scorer.gameOver = 1;
    EXPECT_EQ(o->BatterUp(), 0);
    g_playBall.scorer.gameOver = 0;
    EXPECT_EQ(o->BatterUp(), 1);
}

TEST_F(TeamTest, RunToDefaultSendsEveryFielderAfterItsOwnDelay) {
    CTeam* d = Defense();
    for (int s = 0; s <= 8; ++s) {
        CFielder* f = d->slots[s].FielderGet();
        f->moveState = 1;
        d->slots[s].body->fielderTask.moveWord = 0;
        Place(f, 300.0f, 300.0f);
    }
    d->ballHandlerSlot = -1;
    d->RunToDefault();
    for (int s = 0; s <= 8; ++s) {
        const CFielder* f = d->slots[s].FielderGet();
        if (f->moveState == 3) {
            EXPECT_GE(f->pendingDelay, 0.1f - 0.0333f - 1e-5f) << s;
            EXPECT_LE(f->pendingDelay, 1.0f - 0.0333f + 1e-5f) << s;
        } else {
            EXPECT_EQ(f->moveState, 2) << s;  // a delay under one step starts at once
        }
    }
}

// The pitcher and the catcher in their battery roles are not walked to fielding spots: their
// idle fielder objects would steer the bodies the battery uses, and a hidden walk left
// pending on one hid the catcher for every call, so his return throw never came.
TEST_F(TeamTest, RunToDefaultLeavesTheBatteryInItsRoles) {
    CTeam* d = Defense();
    d->slots[0].RoleChange(ROLE_PITCHER);
    d->slots[1].RoleChange(ROLE_CATCHER);
    for (int s = 0; s <= 8; ++s) {
        CFielder* f = d->slots[s].FielderGet();
        f->moveState = 1;
        f->hideWhileWaiting = 1;
        CPlayerMotion::Show(d->slots[s].body);
        Place(f, 300.0f, 300.0f);
    }
    d->ballHandlerSlot = -1;
    d->RunToDefault();
    for (int s = 0; s <= 8; ++s) {
        const CFielder* f = d->slots[s].FielderGet();
        if (s <= 1) {
            EXPECT_EQ(f->moveState, 1) << s;
            EXPECT_EQ(d->slots[s].body->parked, 0) << s;
        } else {
            EXPECT_NE(f->moveState, 1) << s;  // on his way, at once or after his delay
        }
    }
}

// After a foul the batter takes the box again, whether he had set off for first or had
// already walked off (his late swing was taken for a third strike before the foul came):
// either way his body is a batter's again and he is in the box for the next pitch.
TEST_F(TeamTest, BatterResetPutsTheBatterBackInTheBox) {
    struct Case {
        const char* name;
        int walkedOff;
    } cases[] = {{"ran toward first", 0}, {"had walked off", 1}};
    for (const Case& c : cases) {
        CTeam* o = Offense();
        ASSERT_EQ(o->BatterUp(), 1) << c.name;
        CBPlayer& b = o->slots[o->batterSlot];
        b.RoleChange(ROLE_RUNNER);
        if (c.walkedOff) {
            b.RunnerLeave();
        }
        b.batter.inBox = 0;
        o->BatterReset();
        EXPECT_EQ(b.role, ROLE_BATTER) << c.name;
        EXPECT_EQ(b.body->role, BODY_BATTER) << c.name;
        EXPECT_EQ(b.body->parked, 0) << c.name;
        EXPECT_EQ(b.batter.inBox, 1) << c.name;
        b.BatterLeave();
    }
}

TEST_F(TeamTest, UpdateTracksTheBallHolder) {
    CTeam* d = Defense();
    g_playBall.Update(0.016f);
    g_ballManager.holder = &d->slots[5].body->skeleton;
    d->throwerSlot = 3;
    d->slots[2].body->reactFlag = 0;
    g_playBall.Update(0.016f);
    EXPECT_EQ(d->holderSlot, 5);
    EXPECT_EQ(d->ballHandlerSlot, 5);
    EXPECT_EQ(d->throwerSlot, -1);
    EXPECT_EQ(d->coach.primary, 5);
    EXPECT_EQ(d->slots[2].body->reactFlag, 1);
    EXPECT_FLOAT_EQ(d->holdTime, 0.0f);
    g_playBall.Update(0.016f);
    EXPECT_FLOAT_EQ(d->holdTime, Game_FrameTime);
    g_ballManager.holder = nullptr;
    g_playBall.Update(0.016f);
    EXPECT_EQ(d->holderSlot, -1);
    EXPECT_EQ(d->previousHolderSlot, 5);
    EXPECT_EQ(d->coach.primary, 5);
}

TEST_F(TeamTest, DugoutIsTheMidpointOfTheTeamsBox) {
    const Vec3 away = Offense()->DugoutLocGet();
    const Vec3 home = Defense()->DugoutLocGet();
    EXPECT_FLOAT_EQ(away.x, 35.0f);
    EXPECT_FLOAT_EQ(home.x, -35.0f);
    EXPECT_FLOAT_EQ(home.z, 55.0f);
}

TEST_F(TeamTest, ThrowTargetSetAimsTheHandler) {
    CTeam* d = Defense();
    CTeam* o = Offense();
    FieldersAway();
    const Vec3& second = g_playBall.BaseTargetGet(2, 0);
    Place(&d->slots[4].fielder, second.x + 2.0f, second.z);
    CBaserunner* r = RunnerPut(o, 6, 2);
    Place(r, second.x + 15.0f, second.z + 15.0f);
    d->ThrowTargetSet(4, 2, 1);
    EXPECT_EQ(d->ballHandlerSlot, 4);
    EXPECT_EQ(d->targetBase, 2);
    EXPECT_EQ(d->slots[4].fielder.tagTarget, 6);  // kind 1 chases the runner
    d->ThrowTargetSet(4, 2, 2);
    EXPECT_EQ(d->slots[4].body->fielderTask.runToBaseRequest, 1);
}

TEST_F(TeamTest, BatterStatesFromHisBodysTask) {
    CTeam* o = Offense();
    EXPECT_EQ(o->BatterReadyBool(), 0);  // no batter
    EXPECT_EQ(o->BatterUpBool(), 0);
    o->slots[4].BatterStart();
    CPlayerMotion* body = o->slots[4].body;
    struct Case {
        int state, ready, up;
    } cases[] = {{4, 1, 1}, {32, 1, 1}, {1, 0, 1}, {26, 0, 1}, {5, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        body->batterTask.action.state = c.state;
        EXPECT_EQ(o->BatterReadyBool(), c.ready) << c.state;
        EXPECT_EQ(o->BatterUpBool(), c.up) << c.state;
    }
    g_playBall.freeze = 1;
    EXPECT_EQ(o->BatterReadyBool(), 0);
    EXPECT_EQ(o->BatterGet(), nullptr);
    g_playBall.freeze = 0;
    o->BatterOff();
    EXPECT_EQ(o->slots[4].role, ROLE_FIELDER);
    EXPECT_EQ(o->BatterGet(), nullptr);
}

TEST_F(TeamTest, RunnersStillOnlyWhenEveryoneStandsOnABase) {
    CTeam* o = Offense();
    CBaserunner* a = RunnerPut(o, 2, 1);
    CBaserunner* b = RunnerPut(o, 3, 5);
    EXPECT_EQ(o->RunnersStillBool(), 1);
    b->runningBack = 1;
    EXPECT_EQ(o->RunnersStillBool(), 0);
    b->runningBack = 0;
    a->runState = 11;
    EXPECT_EQ(o->RunnersStillBool(), 0);
    a->runState = 0;
    a->basePathIndex = 2;  // between first and second
    EXPECT_EQ(o->RunnersStillBool(), 0);
    a->basePathIndex = 1;
    RunnerPut(o, 6, 0);  // the batter running to first
    EXPECT_EQ(o->RunnersStillBool(), 0);
}

TEST_F(TeamTest, ControlChangesReachTheMatchAndEveryRole) {
    CTeam* d = Defense();
    d->ControlSet(0, 1);
    EXPECT_EQ(d->CpuBool(), 0);
    EXPECT_EQ(g_playBall.homeComputer, 0);
    EXPECT_EQ(d->slots[8].fielder.computerControlled, 0);
    EXPECT_EQ(d->slots[8].runner.controller, 1);
    EXPECT_EQ(d->CpuFieldingBool(), 0);
    SetGameSetting(LowMem_Settings(), 17, 1);  // AUTO FIELDING
    EXPECT_EQ(d->CpuFieldingBool(), 1);
    Offense()->ControlSet(0, 0);
    EXPECT_EQ(g_playBall.awayComputer, 0);
}

TEST_F(TeamTest, ThrowTargetKindsZeroAndThree) {
    CTeam* d = Defense();
    CTeam* o = Offense();
    FieldersAway();
    const Vec3& third = g_playBall.BaseTargetGet(3, 0);
    // Kind 3: go after the runner near the base.
    CBaserunner* r = RunnerPut(o, 7, 4);
    Place(r, third.x + 20.0f, third.z - 10.0f);
    d->ThrowTargetSet(4, 3, 3);
    EXPECT_EQ(d->slots[4].fielder.tagTarget, 7);
    // Kind 0 without a runner near his base: the fielder runs to the base unless he is its
    // coverer standing on it.
    o->slots[7].role = ROLE_FIELDER;
    CTaskFielder& task = d->slots[4].body->fielderTask;
    Place(&d->slots[4].fielder, third.x + 2.0f, third.z);
    d->coach.cover[3] = 4;
    task.runToBaseRequest = 0;
    d->ThrowTargetSet(4, 3, 0);
    EXPECT_EQ(task.runToBaseRequest, 0);
    d->coach.cover[3] = 5;
    d->ThrowTargetSet(4, 3, 0);
    EXPECT_EQ(task.runToBaseRequest, 1);
    EXPECT_EQ(d->slots[3].body->reactFlag, 0);
    EXPECT_EQ(d->slots[4].body->reactFlag, 1);
}

TEST_F(TeamTest, BallToPitcherAndFieldLeave) {
    CTeam* d = Defense();
    CTeam* o = Offense();
    d->BallToPitcher();
    EXPECT_EQ(d->slots[0].role, ROLE_FIELDER);
    EXPECT_EQ(d->ballHandlerSlot, 0);
    EXPECT_EQ(g_ballManager.holder, &d->slots[0].body->skeleton);

    // The half-inning is over: the batter becomes a runner headed for the dugout.
    o->slots[5].BatterStart();
    RunnerPut(o, 2, 3);
    g_playBall.scorer.batterOut = 0;
    o->FieldLeave(2);
    EXPECT_EQ(o->slots[5].role, ROLE_RUNNER);
    o->OffenseClear();
    for (int s = 0; s <= 8; ++s) {
        EXPECT_EQ(o->slots[s].role, ROLE_FIELDER) << s;
        EXPECT_EQ(o->slots[s].requestState, REQUEST_NONE) << s;
    }
}

// ---- programming errors: the wrong team asked ------------------------------------------

using TeamDeathTest = TeamTest;

TEST_F(TeamDeathTest, AskingTheFieldingTeamForRunnersHalts) {
    CTeam* d = Defense();
    const Vec3 p{0.0f, 0.0f, 0.0f};
    struct Case {
        void (*ask)(CTeam*, const Vec3*);
        const char* message;
    } cases[] = {
        {[](CTeam* t, const Vec3*) { t->BasePathBool(1, 0); }, "Wrong team for BasePathBool"},
        {[](CTeam* t, const Vec3*) { t->BasePathHumanGet(0, 0); }, "Wrong team for BasePathHumanGet"},
        {[](CTeam* t, const Vec3*) { t->BasePathPlayerGet(1, 0); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->BaseOccupantGet(1, 0); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->LeadRunnerBool(1, 2); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->TrailRunnerBool(1, 2); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->LeadRunnerGet(1); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->RunnerOnPathGet(1); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->RunnerHomeBool(); }, "Wrong team for BasePathBool"},
        {[](CTeam* t, const Vec3*) { t->BatterGet(); }, "Wrong team for BatterGet"},
        {[](CTeam* t, const Vec3*) { t->BatterOff(); }, "Wrong team for BatterOff"},
        {[](CTeam* t, const Vec3*) { t->BatterReadyBool(); }, "Wrong team for BatterReadyBool"},
        {[](CTeam* t, const Vec3*) { t->BatterUpBool(); }, "Wrong team for BatterUp"},
        {[](CTeam* t, const Vec3*) { t->BatterUp(); }, "Wrong team for BatterUp"},
        {[](CTeam* t, const Vec3* q) { t->ClosestRunnerGet(q); }, "Wrong team for ClosestRunnerGet"},
        {[](CTeam* t, const Vec3*) { t->StealBool(); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->RunnerHoldBool(); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->RunnerHoldSet(); }, "Wrong team for BasePathPlayerGet"},
        {[](CTeam* t, const Vec3*) { t->RunnersStillBool(); }, "Wrong team for Base"},
        {[](CTeam* t, const Vec3*) { t->BaserunnerGet(2); }, "Tried to get baserunner ptr from defensive team"},
        {[](CTeam* t, const Vec3*) { t->BPlayerPtrGet(9); }, "Bad BPlayerPtrIndex"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(c.ask(d, &p), testing::ExitedWithCode(1), c.message) << c.message;
    }
    EXPECT_EXIT(Offense()->RunToDefault(), testing::ExitedWithCode(1), "RunToDefault Invalid for offense");
    EXPECT_EXIT(Offense()->BPlayerPtrGet(-1), testing::ExitedWithCode(1), "Bad BPlayerPtrIndex");
}

TEST_F(TeamTest, SlotNineBelongsToTheBattingTeamUnderTheDesignatedHitter) {
    match_test::Settings s;
    s.dh = 1;
    match_test::MatchSetUp(s);
    EXPECT_EQ(Offense()->BPlayerPtrGet(9), &Offense()->slots[9]);
    EXPECT_EQ(Offense()->BPlayerPtrGet(8), &Offense()->slots[8]);
    EXPECT_EQ(Defense()->BPlayerPtrGet(8), &Defense()->slots[8]);
    EXPECT_EXIT(Defense()->BPlayerPtrGet(9), testing::ExitedWithCode(1), "Bad BPlayerPtrIndex");
    EXPECT_EQ(Offense()->BattingOrderNext(), 1);  // the pitcher does not bat
}

}  // namespace
